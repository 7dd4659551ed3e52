#pragma once

#include <functional>

class QWidget;

namespace ui {

// Runs then once the first frame of window is on the screen (after the paint of its first expose), for work
// that the first frame does not need and the player should not wait for. Not run when window goes first.
void afterFirstFrame(QWidget *window, std::function<void()> then);

} // namespace ui
