#pragma once

class QWidget;

namespace ui {

// Gives window the application icon once its first frame is on the screen. On X11 the icon goes to the
// window manager as uncompressed pixels of every size, tens of milliseconds that the player would otherwise
// wait for before the first frame; a moment later nobody can tell the difference.
void giveIconAfterFirstFrame(QWidget *window);

} // namespace ui
