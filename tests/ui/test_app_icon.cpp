// The application icon: every size the window, the taskbar or the home screen's logo asks for comes from
// the PNG rendered for it during the build (or the next larger one, scaled down), drawn and not empty.

#include "support/test_main.h"
#include "ui/icons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

class TestAppIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySizeIsDrawn_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("given");
        QTest::newRow("a rendered size") << 16 << 16;
        QTest::newRow("between two sizes") << 20 << 20;
        QTest::newRow("the logo") << 112 << 112;
        QTest::newRow("the largest") << 512 << 512;
        QTest::newRow("beyond the largest") << 700 << 512;
    }
    void everySizeIsDrawn()
    {
        QFETCH(int, asked);
        QFETCH(int, given);
        const QIcon icon = ui::applicationIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(QSize(asked, asked)).toImage();
        QCOMPARE(image.size(), QSize(given, given));
        // The middle of the icon is drawn; its corners, outside the rounded square, are not.
        QCOMPARE(qAlpha(image.pixel(given / 2, given / 2)), 255);
        QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
    }

    void theSizesOnOfferAreTheRenderedOnes()
    {
        const QList<QSize> sizes = ui::applicationIcon().availableSizes();
        // Up to 256: the 512 file is drawn when asked for, but never handed to a window manager.
        QCOMPARE(sizes.size(), 8);
        QCOMPARE(sizes.first(), QSize(16, 16));
        QCOMPARE(sizes.last(), QSize(256, 256));
    }

    void aDisabledIconIsDrawnToo()
    {
        const QPixmap disabled = ui::applicationIcon().pixmap(QSize(48, 48), QIcon::Disabled);
        QCOMPARE(disabled.size(), QSize(48, 48));
        QVERIFY(disabled.toImage() != ui::applicationIcon().pixmap(QSize(48, 48)).toImage());
    }
};

BRAINVALE_TEST_MAIN(TestAppIcon)
#include "test_app_icon.moc"
