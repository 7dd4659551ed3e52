#include "ui/fonts.h"

#include <QWidget>

namespace ui::theme {

namespace {
void scale(QFont &font, qreal factor)
{
    font.setPointSizeF(font.pointSizeF() * factor);
}
} // namespace

QFont font(TextStyle style, QFont base)
{
    switch (style) {
    case TextStyle::TitleBar:
        scale(base, 1.45);
        base.setWeight(QFont::DemiBold);
        break;
    case TextStyle::DialogHeading:
        scale(base, 1.35);
        base.setWeight(QFont::DemiBold);
        break;
    case TextStyle::ModeButton:
        scale(base, 1.2);
        base.setWeight(QFont::DemiBold);
        break;
    case TextStyle::Button:
        base.setWeight(QFont::DemiBold);
        break;
    case TextStyle::ScoreLine:
        base.setPixelSize(18);
        base.setBold(true);
        break;
    case TextStyle::TurnLine:
        base.setPixelSize(20);
        base.setBold(true);
        break;
    case TextStyle::Question:
        base.setPixelSize(24);
        base.setBold(true);
        break;
    case TextStyle::Verdict:
        // The answer to the player's action: a step up from the text around it, below the question.
        scale(base, 1.4);
        base.setBold(true);
        break;
    case TextStyle::FieldLabel:
        // As large as the text the field holds: a caption must read at 1x on a laptop's screen.
        break;
    case TextStyle::SwitchTitle:
        scale(base, 1.1);
        break;
    }
    return base;
}

void setTextStyle(QWidget *widget, TextStyle style)
{
    widget->setFont(font(style, widget->font()));
}

} // namespace ui::theme
