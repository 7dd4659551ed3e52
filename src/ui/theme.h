#pragma once

#include <QColor>
#include <QPalette>

class QPainter;
class QRectF;
class QWidget;

// The game's two looks: Fusion everywhere, Fusion's own light palette, and a dark palette of ours.
// The operating system's light or dark setting is never followed.
namespace ui::theme {

QPalette lightPalette();
QPalette darkPalette();

// Sets the Fusion style (once) and the palette of the whole application; every widget follows at once.
void apply(bool dark);

// Whether the dark look is the one applied (the light one until apply() is first called).
bool isDark();

// The colours the game draws beyond the palette's own, one set per look. Every text colour among them
// keeps a contrast of at least 4.5:1 on the background it is drawn on.
enum class Role
{
    SecondaryText,     // field captions, a switch row's subtitle; on the window
    TurnLine,          // the blue turn line of VS mode; on the window
    Correct,           // the green verdict; on the window
    Incorrect,         // the red verdict; on the window
    RaisedFill,        // a raised button's face
    RaisedFillHover,   // a raised button's face under the mouse
    RaisedFillPressed, // a raised button's face while pressed
    RaisedText,        // the text on a raised button's face
    ButtonShadow,      // the soft shadow below a raised button
    TextButtonInk,     // a text button's text; on a dialog card
    FocusRing,         // the ring around the control that has the keyboard focus
    TitleBand,         // the band behind a title bar
    DialogCard,        // a dialog's card
    Scrim,             // the veil over the window behind a dialog
    HoverWash,         // the wash over a hovered switch row
    RowBandEven,       // the grey band of question rows at even positions (the first is 0)
    RowBandOdd,        // the grey band of question rows at odd positions
    Selection,         // a chosen question row while the list has the focus; its text is RaisedText
    SelectionInactive, // a chosen question row while the focus is elsewhere; its text is the palette's Text
    ListFocusRing,     // the ring around the current question row while the list has the focus (3:1 or more
                       // against both row bands; on a chosen row the ring is RaisedText)
};

QColor colour(Role role, bool dark);
inline QColor colour(Role role)
{
    return colour(role, isDark());
}

// Keeps a widget's text (WindowText) in a theme colour, across theme switches too.
void setTextRole(QWidget *widget, Role role);

// The focus ring of our own controls, drawn inside shape; FocusRing unless another colour is given.
void paintFocusRing(QPainter &painter, const QRectF &shape, qreal radius, const QColor &ring = QColor());

} // namespace ui::theme
