#pragma once

#include <QFont>

class QWidget;

// Every size and weight of text in the game, in one table. Sizes the game sets in pixels (the score header,
// the question) stay that size at any font setting; the others grow with the system's font.
namespace ui::theme {

enum class TextStyle
{
    TitleBar,      // a screen's title
    DialogHeading, // a dialog's title
    ModeButton,    // the home screen's choice of mode
    Button,        // the raised and text buttons
    ScoreLine,     // the quiz header's score line
    TurnLine,      // the quiz header's turn line
    Question,      // the question on the question screen
    Verdict,       // the verdict of an answer
    FieldLabel,    // the label above a text field
    SwitchTitle,   // the title of a switch row
};

// base with the size and weight of style.
QFont font(TextStyle style, QFont base);

// Sets the widget's own font to its font with that style.
void setTextStyle(QWidget *widget, TextStyle style);

} // namespace ui::theme
