// The game on the most common laptop screens at 200 %: 1280 by 800 pixels, 640 by 400 for the game (this
// program runs on such an offscreen screen). The window fits, and every screen works in the height it leaves.

#include "support/game_fixture.h"
#include "support/test_main.h"

#include <QScrollArea>

using namespace gametest;
using namespace Qt::StringLiterals;

namespace {
// Whether all of widget lies inside the visible part of the scroll area.
bool inSight(QWidget *widget, QScrollArea *scroll)
{
    const QRect where(widget->mapTo(scroll->viewport(), QPoint()), widget->size());
    return scroll->viewport()->rect().contains(where);
}

bool insideWindow(QWidget *widget, QWidget *window)
{
    return window->rect().contains(QRect(widget->mapTo(window, QPoint()), widget->size()));
}
} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWindowFitsAndEveryScreenWorks()
    {
        Game game;
        const QString longQuestion = u"Which of these is the longest? "_s.repeated(260); // about 8,000 characters
        game.writeBank({{1, longQuestion, u"This one"_s}, {2, u"What is the capital of France?"_s, u"Paris"_s}});
        MyApp *app = game.start();
        const QRect free = app->screen()->availableGeometry();
        QCOMPARE(free.size(), QSize(640, 400));
        QCOMPARE(app->screen()->devicePixelRatio(), 2.0);
        QVERIFY(app->minimumSize().width() <= free.width() && app->minimumSize().height() <= free.height());
        QVERIFY2(free.contains(app->frameGeometry()),
                 qPrintable(u"%1,%2 %3x%4 min %5x%6"_s.arg(app->frameGeometry().x())
                                .arg(app->frameGeometry().y())
                                .arg(app->frameGeometry().width())
                                .arg(app->frameGeometry().height())
                                .arg(app->minimumSizeHint().width())
                                .arg(app->minimumSizeHint().height())));
        for (const char *name : {"singlePlayerButton", "vsButton"})
            QVERIFY2(insideWindow(child<QWidget>(game.top(), QLatin1String(name)), app), name);

        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 2);
        QListView *list = questionList(game.quiz());
        QVERIFY(insideWindow(list, app));
        QVERIFY(list->viewport()->height() >= list->visualRect(list->model()->index(0, 0)).height());

        // The long question leaves the field and the button in sight when it opens; a check made with Enter
        // brings its verdict, with the correct answer, into sight.
        game.openRow(0, longQuestion);
        auto *scroll = child<QScrollArea>(game.question(), u"questionScroll"_s);
        auto *field = child<QLineEdit>(game.question(), u"answerField"_s);
        QTRY_VERIFY(inSight(field, scroll));
        QVERIFY(inSight(child<QWidget>(game.question(), u"submitButton"_s), scroll));
        QVERIFY(insideWindow(scroll, app));
        field->setFocus();
        QTest::keyClicks(field, u"That one"_s);
        QTest::keyClick(field, Qt::Key_Return);
        auto *verdict = child<QLabel>(game.question(), u"verdictLine"_s);
        QCOMPARE(verdict->text(), u"Incorrect.\nThe correct answer is:\nThis one"_s);
        QTRY_VERIFY(inSight(verdict, scroll));
    }
};

BRAINVALE_TEST_MAIN(TestSmallScreen)
#include "test_small_screen.moc"
