/*
 * Builds a bar as a single row, from left to right: an optional back button, the title, then the
 * caller's action buttons. The bar acts on no click itself: the back button's click is passed on
 * as backRequested. The band is painted by hand, with its colours looked up at each paint, so a
 * repaint after a theme switch shows the new look.
 */
#include "ui/title_bar.h"

#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ui {

TitleBar::TitleBar(const QString &title, bool withBack, const QList<QAbstractButton *> &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(60);
    auto *layout = new QHBoxLayout(this);
    // The fixed height of 60 less 8 above and 8 below leaves 44 for the row.
    layout->setContentsMargins(withBack ? 8 : 20, 8, 12, 8);
    layout->setSpacing(6);

    if (withBack) {
        _back = new IconButton(IconKind::Back, tr("Back"), this);
        _back->setObjectName(QStringLiteral("backButton"));
        connect(_back, &QAbstractButton::clicked, this, &TitleBar::backRequested);
        layout->addWidget(_back);
    }

    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("titleLabel"));
    // Plain text keeps a title with markup characters, such as "<b>", from being rendered as rich
    // text.
    _title->setTextFormat(Qt::PlainText);
    theme::setTextStyle(_title, theme::TextStyle::TitleBar);
    _title->setAccessibleName(title);
    // The stretch of 1 gives the title the spare width, which pushes the actions to the right end.
    layout->addWidget(_title, 1);

    for (QAbstractButton *action : actions) {
        // As their parent, the bar deletes the buttons along with itself.
        action->setParent(this);
        layout->addWidget(action);
    }
}

QString TitleBar::title() const
{
    return _title->text();
}

void TitleBar::paintEvent(QPaintEvent *)
{
    // A band a shade apart from the window, with a hairline below it, in either theme.
    QPainter painter(this);
    painter.fillRect(rect(), theme::colour(theme::Role::TitleBand));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

} // namespace ui
