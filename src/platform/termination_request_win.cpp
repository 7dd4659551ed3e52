/*
 * Hands Ctrl+C and Ctrl+Break from the console over to the context's event loop, where the stored
 * callback runs.
 */
#include "platform/termination_request.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace platform {

namespace {
// The console calls its handler on a thread of its own.
QPointer<QObject> requestContext;
std::function<void()> requestHandler;

BOOL WINAPI noteRequest(DWORD event)
{
    // FALSE passes other events on to the next handler.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    QMetaObject::invokeMethod(
        requestContext.data(), [] { requestHandler(); }, Qt::QueuedConnection);
    return TRUE;
}
} // namespace

void onTerminationRequest(QObject *context, std::function<void()> onRequest)
{
    if (requestContext)
        return;
    // Both are set before registering, since the handler may run at once on another thread.
    requestContext = context;
    requestHandler = std::move(onRequest);
    ::SetConsoleCtrlHandler(noteRequest, TRUE);
}

} // namespace platform
