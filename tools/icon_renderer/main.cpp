// icon_renderer: renders an SVG icon as square PNG files, one per size, for the icon theme and the window.
//
//     icon_renderer SOURCE.svg OUTPUT_PATTERN SIZE...
//
// OUTPUT_PATTERN holds "%1" where the size goes, e.g. "hicolor/%1x%1/apps/game.png"; missing folders are made.
// Exit status: 0 written, 1 the SVG cannot be read or a PNG cannot be written, 2 wrong use.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("Usage: icon_renderer SOURCE.svg OUTPUT_PATTERN SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon_renderer: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString pattern = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "icon_renderer: %s is not a size\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString output = pattern.arg(size);
        if (!QDir().mkpath(QFileInfo(output).absolutePath()) || !image.save(output, "PNG")) {
            std::fprintf(stderr, "icon_renderer: cannot write %s\n", qPrintable(output));
            return 1;
        }
    }
    return 0;
}
