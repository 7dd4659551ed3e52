#pragma once

#include <functional>

namespace benchsupport {

// Runs the event loop until done() holds, sleeping between events, so that the thread waiting here takes no
// processor time from the work it waits for; false when timeoutMs passed first.
bool runEventsUntil(const std::function<bool()> &done, int timeoutMs);

// Runs the event loop, sleeping between events, for ms milliseconds.
void runEventsFor(int ms);

} // namespace benchsupport
