#pragma once

#include <QString>

#include <functional>

namespace platform::console {

// Writes one diagnostic line to standard output and flushes it at once.
void writeLine(const QString &line);

// Tests route the lines elsewhere; an empty function restores standard output.
using Sink = std::function<void(const QString &line)>;
void setSink(Sink sink);

// On Windows a GUI program has no console: attach to the one it was started from, if any.
void attachToParentConsole();

} // namespace platform::console
