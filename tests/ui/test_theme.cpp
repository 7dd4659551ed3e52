#include "ui/theme.h"

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <QWidget>

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDarkPaletteSetsEveryRoleReadably_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("active") << int(QPalette::Active);
        QTest::newRow("inactive") << int(QPalette::Inactive);
        QTest::newRow("disabled") << int(QPalette::Disabled);
    }
    void theDarkPaletteSetsEveryRoleReadably()
    {
        QFETCH(int, group);
        const auto g = static_cast<QPalette::ColorGroup>(group);
        const QPalette dark = ui::theme::darkPalette();
        const QPalette light = ui::theme::lightPalette();
        // Text on its background differs clearly in lightness; disabled text is dimmer than enabled text.
        const auto contrast = [&](QPalette::ColorRole fg, QPalette::ColorRole bg) {
            return qAbs(dark.color(g, fg).lightness() - dark.color(g, bg).lightness());
        };
        QVERIFY(contrast(QPalette::WindowText, QPalette::Window) > (g == QPalette::Disabled ? 60 : 150));
        QVERIFY(contrast(QPalette::Text, QPalette::Base) > (g == QPalette::Disabled ? 60 : 150));
        QVERIFY(contrast(QPalette::ButtonText, QPalette::Button) > (g == QPalette::Disabled ? 50 : 150));
        QVERIFY(contrast(QPalette::HighlightedText, QPalette::Highlight) > 40);
        QVERIFY(dark.color(g, QPalette::Window).lightness() < 80);
        QVERIFY(light.color(g, QPalette::Window).lightness() > 180);
    }

    void applyingAThemeReachesExistingWidgets()
    {
        QWidget widget;
        ui::theme::apply(true);
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        QTRY_COMPARE(widget.palette().color(QPalette::Window), ui::theme::darkPalette().color(QPalette::Window));
        ui::theme::apply(false);
        QTRY_COMPARE(widget.palette().color(QPalette::Window), ui::theme::lightPalette().color(QPalette::Window));
    }

    void theLightThemeIsFusionsOwn()
    {
        ui::theme::apply(false);
        const QPalette standard = QApplication::style()->standardPalette();
        for (auto role :
             {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Button, QPalette::Highlight})
            QCOMPARE(ui::theme::lightPalette().color(role), standard.color(role));
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
