/*
 * Turns a signal into an event-loop call: the handler writes a byte to a socket pair, and a
 * notifier on the other end drains it and runs the callback.
 */
#include "platform/termination_request.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
// A signal handler may only write to a descriptor; the event loop reads the other end.
std::array<int, 2> requestPipe{-1, -1};

void noteRequest(int)
{
    // write may change errno while the interrupted code is still about to read its own.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[0], &byte, 1);
    errno = savedErrno;
}
} // namespace

void onTerminationRequest(QObject *context, std::function<void()> onRequest)
{
    // Non-blocking ends keep the handler from hanging on a full buffer and let the read loop below
    // stop once it is empty.
    if (requestPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, requestPipe.data()) != 0)
        return;
    auto *notifier = new QSocketNotifier(requestPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onRequest = std::move(onRequest)] {
        // Signals close together merge: three bytes waiting give one call.
        std::array<char, 16> bytes{};
        while (::read(requestPipe[1], bytes.data(), bytes.size()) > 0) {
        }
        onRequest();
    });
    struct sigaction action = {};
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace platform
