#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A line whose changes a screen reader speaks as they happen, wherever the keyboard focus is: it is
// exposed as an alert, and each announcement shows it anew to assistive technology.
void makeLiveRegion(QLabel *label);

// Sets what the line says to a screen reader and announces it (an empty text announces nothing).
void announce(QWidget *liveRegion, const QString &text);

} // namespace ui
