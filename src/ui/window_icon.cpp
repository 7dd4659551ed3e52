#include "ui/window_icon.h"

#include "ui/first_frame.h"
#include "ui/icons.h"

#include <QWidget>

namespace ui {

void giveIconAfterFirstFrame(QWidget *window)
{
    // The window's own icon only, as the game has no other window that shows one.
    afterFirstFrame(window, [window] { window->setWindowIcon(applicationIcon()); });
}

} // namespace ui
