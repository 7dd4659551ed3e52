#include "ui/drawing_ahead.h"

#include "ui/first_frame.h"
#include "ui/fonts.h"
#include "ui/icons.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QWidget>

namespace ui {

void prepareDrawingAfterFirstFrame(QWidget *window)
{
    afterFirstFrame(window, [window] {
        using theme::TextStyle;
        for (TextStyle style : {TextStyle::TitleBar, TextStyle::DialogHeading, TextStyle::ModeButton, TextStyle::Button,
                                TextStyle::ScoreLine, TextStyle::TurnLine, TextStyle::Question, TextStyle::Verdict,
                                TextStyle::FieldLabel, TextStyle::SwitchTitle}) {
            // A width, not only a height: the font of the script its letters are in is loaded too.
            QFontMetricsF(theme::font(style, window->font())).horizontalAdvance(QStringLiteral("Score: 0"));
        }
        const QColor tint = window->palette().color(QPalette::Active, QPalette::ButtonText);
        for (IconKind kind : {IconKind::Settings, IconKind::Info, IconKind::Search, IconKind::Back})
            tintedIcon(kind, tint);
    });
}

} // namespace ui
