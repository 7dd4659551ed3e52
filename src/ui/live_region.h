#pragma once

#include <QList>
#include <QString>

#include <utility>

class QLabel;
class QWidget;

namespace ui {

// A line whose changes a screen reader speaks as they happen, wherever the keyboard focus is: it is
// exposed as an alert, and each announcement shows it anew to assistive technology.
void makeLiveRegion(QLabel *label);

// Sets what the line says to a screen reader and announces it (an empty text announces nothing); a line that
// is not on screen now is announced when it shows again, with what it says then.
void announce(QWidget *liveRegion, const QString &text);

// Tests only. Where no screen reader listens (the offscreen platform), Qt sends no accessibility event at all;
// from the first call on, every announcement that announce() sends is recorded here as well, as (line, text),
// in order, and each call hands over what was recorded since the last one.
QList<std::pair<const QWidget *, QString>> takeAnnouncementsForTesting();

} // namespace ui
