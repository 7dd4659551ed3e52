#include "ui/icons.h"

#include "ui/buttons.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolTip>

namespace ui {

namespace {
QString resourceFor(IconKind kind)
{
    switch (kind) {
    case IconKind::Settings:
        return QStringLiteral(":/icons/settings.svg");
    case IconKind::Info:
        return QStringLiteral(":/icons/info.svg");
    case IconKind::Search:
        return QStringLiteral(":/icons/search.svg");
    case IconKind::Back:
        return QStringLiteral(":/icons/back.svg");
    }
    return {};
}

QPixmap render(const QByteArray &svg, int logicalSize, qreal ratio)
{
    const int side = qRound(logicalSize * ratio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QIcon tintedIcon(IconKind kind, const QColor &colour, int logicalSize)
{
    QByteArray svg = readResource(resourceFor(kind));
    svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(render(svg, logicalSize, ratio));
    return icon;
}

QIcon applicationIcon()
{
    // Rendered from the SVG during the build; QIcon reads a size only when it is first drawn. Made once, when
    // first asked for: the application, the window and the home screen's logo share it. Kept to the end of the
    // process (never destroyed: pixmaps must not outlive the application object).
    static const QIcon *const icon = [] {
        auto *files = new QIcon;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            files->addFile(QStringLiteral(":/appicon/%1.png").arg(size), QSize(size, size));
        return files;
    }();
    return *icon;
}

IconButton::IconButton(IconKind kind, const QString &purpose, QWidget *parent)
    : QToolButton(parent), _kind(kind), _purpose(purpose)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(purpose);
    _retint();
}

bool IconButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), _purpose, this);
        return true;
    }
    return QToolButton::event(event);
}

void IconButton::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnReturn(this, event))
        QToolButton::keyPressEvent(event);
}

void IconButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        theme::paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }
}

void IconButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        _retint();
    QToolButton::changeEvent(event);
}

void IconButton::_retint()
{
    setIcon(tintedIcon(_kind, palette().color(QPalette::Active, QPalette::ButtonText)));
}

} // namespace ui
