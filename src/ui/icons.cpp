#include "ui/icons.h"

#include "ui/buttons.h"
#include "ui/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QToolTip>

#include <iterator>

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
    // Every screen's buttons ask for the same few icons again: each is drawn from its SVG once per colour and
    // size, and kept in Qt's pixmap cache.
    const QString name = colour.name(QColor::HexRgb);
    QByteArray svg;
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        const QString key =
            QStringLiteral("brainvale-icon-%1-%2-%3-%4").arg(int(kind)).arg(name).arg(logicalSize).arg(ratio);
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            if (svg.isEmpty()) {
                svg = readResource(resourceFor(kind));
                svg.replace("currentColor", name.toLatin1());
            }
            pixmap = render(svg, logicalSize, ratio);
            QPixmapCache::insert(key, pixmap);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {
// The application icon as PNGs rendered from the SVG during the build, one per size. QIcon::addFile would
// decode every file at once (a quarter of a megapixel for the largest), on the way to the first frame; this engine
// decodes a size only when it is first drawn, and keeps it.
class AppIconEngine : public QIconEngine
{
public:
    static constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMax(size.width(), size.height());
        const int file = fileSizeFor(side);
        QPixmap &decoded = _decoded[file];
        if (decoded.isNull())
            decoded.load(QStringLiteral(":/appicon/%1.png").arg(file), "PNG");
        QPixmap shown = decoded.width() > side
                            ? decoded.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : decoded;
        if (mode != QIcon::Normal && QApplication::style()) {
            const QStyleOption option;
            shown = QApplication::style()->generatedIconPixmap(mode, shown, &option);
        }
        return shown;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int asked = qMax(size.width(), size.height());
        const int side = qMin(asked, fileSizeFor(asked));
        return QSize(side, side);
    }
    // The sizes a window manager is given. The largest file serves only large drawings (the logo on a very
    // dense screen): as a window icon it would be a megabyte of pixels sent to the window manager.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> offered;
        for (int side : sizes)
            if (side <= 256)
                offered.append(QSize(side, side));
        return offered;
    }
    QIconEngine *clone() const override { return new AppIconEngine(*this); }

private:
    // The smallest file at least as large as asked for, else the largest.
    static int fileSizeFor(int side)
    {
        for (int file : sizes)
            if (file >= side)
                return file;
        return sizes[std::size(sizes) - 1];
    }

    QHash<int, QPixmap> _decoded;
};
} // namespace

QIcon applicationIcon()
{
    // Made once, when first asked for: the application, the window and the home screen's logo share it. Kept
    // to the end of the process (never destroyed: pixmaps must not outlive the application object).
    static const QIcon *const icon = new QIcon(new AppIconEngine);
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
