/*
 * Sends diagnostic lines to a replaceable sink, or as UTF-8 to standard output when the sink is
 * empty.
 */
#include "platform/console.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform::console {

namespace {
Sink &sink()
{
    static Sink current;
    return current;
}
} // namespace

void writeLine(const QString &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void setSink(Sink newSink)
{
    sink() = std::move(newSink);
}

void attachToParentConsole()
{
#ifdef Q_OS_WIN
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        FILE *stream = nullptr;
        // Attaching alone does not redirect the C streams: both are reopened on the console's
        // output device, CONOUT$.
        freopen_s(&stream, "CONOUT$", "w", stdout);
        freopen_s(&stream, "CONOUT$", "w", stderr);
    }
#endif
}

} // namespace platform::console
