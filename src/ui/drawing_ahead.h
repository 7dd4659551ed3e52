#pragma once

class QWidget;

namespace ui {

// Loads the fonts of every text style and draws the line icons in the window's colours, once its first frame
// is up: the next screen the player opens then finds them ready instead of spending its first frame on them.
void prepareDrawingAfterFirstFrame(QWidget *window);

} // namespace ui
