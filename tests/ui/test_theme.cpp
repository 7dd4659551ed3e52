/*
 * Checks the light and dark looks: their palettes, the contrast of the game's texts, the light
 * palette's match with Fusion's and the colour of the line icons. Many checks only compute with
 * the colours the theme functions return, for a look passed as a flag. The others apply a theme,
 * which changes the style and palette of the whole application, and they finish on the light one
 * so that the next test starts from it.
 */
#include "support/contrast.h"
#include "support/test_main.h"
#include "ui/icons.h"
#include "ui/outlined_field.h"
#include "ui/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>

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
            // Lightness runs from 0 to 255 and the sign is dropped, so light on dark and dark on
            // light count alike: 255 on 50 gives 205, which passes a bound of 150.
            return qAbs(dark.color(g, fg).lightness() - dark.color(g, bg).lightness());
        };
        QVERIFY(contrast(QPalette::WindowText, QPalette::Window) > (g == QPalette::Disabled ? 60 : 150));
        QVERIFY(contrast(QPalette::Text, QPalette::Base) > (g == QPalette::Disabled ? 60 : 150));
        QVERIFY(contrast(QPalette::ButtonText, QPalette::Button) > (g == QPalette::Disabled ? 50 : 150));
        QVERIFY(contrast(QPalette::HighlightedText, QPalette::Highlight) > 40);
        // Together with the next line this keeps the two looks on opposite sides of the scale, in
        // each colour group.
        QVERIFY(dark.color(g, QPalette::Window).lightness() < 80);
        QVERIFY(light.color(g, QPalette::Window).lightness() > 180);
    }

    void applyingAThemeReachesExistingWidgets()
    {
        // Created before the theme is applied, so the new palette has to reach a widget that
        // already exists.
        QWidget widget;
        ui::theme::apply(true);
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        QTRY_COMPARE(widget.palette().color(QPalette::Window), ui::theme::darkPalette().color(QPalette::Window));
        ui::theme::apply(false);
        QTRY_COMPARE(widget.palette().color(QPalette::Window), ui::theme::lightPalette().color(QPalette::Window));
    }

    // Every text the game draws in a colour of its own reads at WCAG AA (4.5:1) on what lies behind it.
    void everyTextMeetsTheContrastTarget_data()
    {
        using ui::theme::Role;
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("text");       // a theme role, or -1 - a palette role
        QTest::addColumn<int>("background"); // likewise
        QTest::addColumn<int>("wash");       // a theme role laid over the background first, or -1
        const auto role = [](Role r) { return int(r); };
        // Packs palette roles into the negative numbers so that one int column can hold both
        // kinds: WindowText, role 0, becomes -1 and Window, role 10, becomes -11. Theme roles keep
        // their own value, zero or above. In the wash column -1 means no wash, so only theme roles
        // can be used there.
        const auto palette = [](QPalette::ColorRole r) { return -1 - int(r); };
        for (const bool dark : {false, true}) {
            const char *look = dark ? "dark" : "light";
            const auto row = [&](const char *what, int text, int background, int wash = -1) {
                // The look is part of the row's name, as in "dark: title", which keeps the names
                // of the two passes apart.
                QTest::addRow("%s: %s", look, what) << dark << text << background << wash;
            };
            row("field caption", role(Role::SecondaryText), palette(QPalette::Window));
            row("switch subtitle", role(Role::SecondaryText), palette(QPalette::Window));
            row("hovered switch subtitle", role(Role::SecondaryText), palette(QPalette::Window), role(Role::HoverWash));
            row("hovered switch title", palette(QPalette::WindowText), palette(QPalette::Window),
                role(Role::HoverWash));
            row("raised button", role(Role::RaisedText), role(Role::RaisedFill));
            row("hovered raised button", role(Role::RaisedText), role(Role::RaisedFillHover));
            row("pressed raised button", role(Role::RaisedText), role(Role::RaisedFillPressed));
            row("turn line", role(Role::TurnLine), palette(QPalette::Window));
            row("Correct!", role(Role::Correct), palette(QPalette::Window));
            row("Incorrect.", role(Role::Incorrect), palette(QPalette::Window));
            row("Correct! on the field colour", role(Role::Correct), palette(QPalette::Base));
            row("Incorrect. on the field colour", role(Role::Incorrect), palette(QPalette::Base));
            row("dialog action", role(Role::TextButtonInk), role(Role::DialogCard));
            row("dialog text", palette(QPalette::WindowText), role(Role::DialogCard));
            row("title", palette(QPalette::WindowText), role(Role::TitleBand));
            row("question row, even", palette(QPalette::Text), palette(QPalette::Base), role(Role::RowBandEven));
            row("question row, odd", palette(QPalette::Text), palette(QPalette::Base), role(Role::RowBandOdd));
            row("chosen question row", role(Role::RaisedText), role(Role::Selection));
            row("chosen question row, list not focused", palette(QPalette::Text), role(Role::SelectionInactive));
        }
    }
    void everyTextMeetsTheContrastTarget()
    {
        QFETCH(bool, dark);
        QFETCH(int, text);
        QFETCH(int, background);
        QFETCH(int, wash);
        const QPalette palette = dark ? ui::theme::darkPalette() : ui::theme::lightPalette();
        const auto colour = [&](int which) {
            // Undoes the packing of the data rows: -11 gives -1 + 11 = 10, which is Window again.
            // Palette roles are read from the active group only.
            return which >= 0 ? ui::theme::colour(ui::theme::Role(which), dark)
                              : palette.color(QPalette::Active, QPalette::ColorRole(-1 - which));
        };
        QColor behind = colour(background);
        // The wash goes on before the ratio is taken, since the text is read against the mixed
        // colour and not against the bare background.
        if (wash >= 0)
            behind = testsupport::blend(colour(wash), behind);
        const double ratio = testsupport::contrastRatio(colour(text), behind);
        // Logs the pair for passing rows too, so the margin above 4.5 can be read from the output.
        qInfo("%s on %s: %.2f", qPrintable(colour(text).name()), qPrintable(behind.name()), ratio);
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio, 'f', 2)));
    }

    void theContrastRatioIsWcags()
    {
        // White has luminance 1 and black 0, so the formula gives (1 + 0.05) / (0 + 0.05) = 21,
        // its largest value; two equal colours give 1, its smallest.
        QCOMPARE(testsupport::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(testsupport::contrastRatio(Qt::white, Qt::white), 1.0);
        // Scaled by 100 and rounded, so the ratio is compared to two decimals: 2.718 would count
        // as 2.72.
        QCOMPARE(qRound(testsupport::contrastRatio(QColor(0x21, 0x96, 0xf3), QColor(0xef, 0xef, 0xef)) * 100),
                 2.72 * 100);
    }

    // A field's caption is drawn in the colour its palette gives its text, on the window behind it: that pair
    // reads at 4.5:1 or more in both looks.
    void theFieldCaptionIsDrawnReadably_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theFieldCaptionIsDrawnReadably()
    {
        QFETCH(bool, dark);
        // Applied before the window and the field are built, so both start out with the palette
        // under test.
        ui::theme::apply(dark);
        QWidget window;
        ui::OutlinedField field(QStringLiteral("Search Question"), &window);
        window.show();
        const auto *caption = field.findChild<QLabel *>();
        QVERIFY(caption);
        // Asks the label which role it draws its text with, so the measured colour stays the right
        // one even if the caption changes to another role.
        const QColor ink = caption->palette().color(caption->foregroundRole());
        const QColor behind = window.palette().color(QPalette::Window);
        const double ratio = testsupport::contrastRatio(ink, behind);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), behind.name()).arg(ratio)));
        ui::theme::apply(false);
    }

    // The light theme is Fusion's standard palette, unchanged: role by role the one a fresh Fusion style gives,
    // whatever the style in use, with Fusion's known colours where players see them most.
    void theLightThemeIsFusionsOwn()
    {
        // A separate instance, owned here, so the expected palette does not come from the style
        // the application is using.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);
        const QPalette standard = fusion->standardPalette();
        ui::theme::apply(false);
        const QPalette shown = QApplication::palette();
        // Qt numbers the groups Active 0, Disabled 1 and Inactive 2, so this range covers the
        // disabled colours as well.
        for (int group = QPalette::Active; group <= QPalette::Inactive; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                // NoRole has a number inside the range of real roles but stands for no colour, so
                // it is stepped over.
                if (r == QPalette::NoRole)
                    continue;
                QVERIFY2(shown.color(g, r) == standard.color(g, r), qPrintable(QString::number(role)));
            }
        // Fixed values catch what the loop cannot: if Fusion's own palette changed, both sides of
        // the comparison would change together.
        QCOMPARE(shown.color(QPalette::Window), QColor(0xef, 0xef, 0xef));
        QCOMPARE(shown.color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(shown.color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(shown.color(QPalette::Highlight), QColor(0x30, 0x8c, 0xc6));
    }

    // Icons are drawn once per colour and size and kept: the light icon, the dark one and the light one again
    // each come in their own theme's button-text colour and at the size asked for.
    void lineIconsKeepTheColourAndSizeTheyWereAskedFor()
    {
        const QColor light = ui::theme::lightPalette().color(QPalette::Active, QPalette::ButtonText);
        const QColor dark = ui::theme::darkPalette().color(QPalette::Active, QPalette::ButtonText);
        // If the two tints were equal, an icon kept from the wrong theme would go unnoticed below.
        QVERIFY(light != dark);
        // The third entry repeats the first after the dark icon, so an icon kept without regard to
        // its colour would come back in the wrong tint. The fourth differs from the second only in
        // size, so one kept without its size would come back 24 wide instead of 32.
        for (const auto &[tint, side] :
             {std::pair{light, 24}, std::pair{dark, 24}, std::pair{light, 24}, std::pair{dark, 32}}) {
            // The pixel ratio is fixed at 1.0, so a side of 24 means 24 pixels on any screen. The
            // conversion gives plain ARGB, where the colour is not multiplied by the alpha.
            const QImage image = ui::tintedIcon(ui::IconKind::Back, tint, side)
                                     .pixmap(QSize(side, side), 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(side, side));
            // Starts fully transparent and ends as the most opaque pixel. Smoothed edges are only
            // partly covered, so the tint is read where the line covers a pixel completely.
            QRgb strongest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > qAlpha(strongest))
                        strongest = image.pixel(x, y);
            QCOMPARE(qAlpha(strongest), 255);
            // name() leaves out the alpha, so just red, green and blue are compared here.
            QCOMPARE(QColor(strongest).name(), tint.name());
        }
    }
};

BRAINVALE_TEST_MAIN(TestTheme)
#include "test_theme.moc"
