#pragma once

#include <QObject>

#include <functional>

namespace platform {

// Calls onRequest, in the event loop of context's thread, each time the system asks the game to end: SIGTERM,
// SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the terminal it was started from) on Linux, Ctrl+C and
// Ctrl+Break in its console on Windows. Without it the system ends the process at once, and what a close of the
// window saves is lost. Set up once, for the life of the process, before the event loop runs.
void onTerminationRequest(QObject *context, std::function<void()> onRequest);

} // namespace platform
