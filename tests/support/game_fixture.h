#pragma once

// Games played through the real widgets in a fresh application-support directory: either the whole game
// window (started as the program starts it, restartable) or a bare navigation stack in a test window, with
// the finders and the steps of play that the screen tests share.

#include "db_helper.h"
#include "my_app.h"
#include "platform/detached.h"
#include "platform/storage_health.h"
#include "preferences/preferences_store.h"
#include "screens/question_screen.h"
#include "screens/question_text.h"
#include "screens/quiz_screen.h"
#include "start_up.h"
#include "support/bank_fixture.h"
#include "support/dialog_finders.h"
#include "support/test_support.h"
#include "ui/icons.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/theme.h"
#include "ui/title_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <QVBoxLayout>
#include <algorithm>

#include <memory>

namespace gametest {

// The banks are written straight into the test's application-support directory, before the game first lists
// its questions; runSql changes them behind the game's back.
using bankfixture::BankRow;
using bankfixture::runSql;
using bankfixture::standardTable;
using bankfixture::untypedTable;

using testsupport::dialogButton;
using testsupport::openDialog;

// Whether the whole application shows the dark palette now.
inline bool darkThemeShown()
{
    return QApplication::palette() == ui::theme::darkPalette();
}

// The bank most games are played with: three open questions, in id order, and one completed question.
inline const QList<BankRow> smallBank{
    {1, QStringLiteral("What is the capital of France?"), QStringLiteral("Paris")},
    {2, QStringLiteral("Which planet is known as the Red Planet?"), QStringLiteral("Mars")},
    {3, QStringLiteral("How many legs does a spider have?"), QStringLiteral("8")},
    {4, QStringLiteral("Which metal is liquid at room temperature?"), QStringLiteral("Mercury"), 1},
};
inline const QStringList smallBankOpen{QStringLiteral("What is the capital of France?"),
                                       QStringLiteral("Which planet is known as the Red Planet?"),
                                       QStringLiteral("How many legs does a spider have?")};

template <typename T>
T *child(const QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// The text of a label, or the question that the question screen's view holds, by its name.
// A line's words, read past the marks that keep its direction and set each player's name apart (one test
// checks those: test_quiz_game's rightToLeftNamesKeepTheLineInTheWindowsDirection).
inline QString wordsOf(QString text)
{
    for (const char16_t mark : {u'\u200E', u'\u200F', u'\u2068', u'\u2069'})
        text.remove(QChar(mark));
    return text;
}

inline QString lineText(const QWidget *root, const QString &name)
{
    if (const auto *label = child<QLabel>(root, name))
        return wordsOf(label->text());
    if (const auto *view = child<QuestionText>(root, name))
        return view->question();
    return QStringLiteral("<no %1>").arg(name);
}

inline QListView *questionList(const QWidget *quiz)
{
    return child<QListView>(quiz, QStringLiteral("questionList"));
}

// The rows as the list shows them, top to bottom.
inline QStringList rowTexts(const QWidget *quiz)
{
    QStringList texts;
    const QListView *list = questionList(quiz);
    if (!list || !list->model())
        return {QStringLiteral("<no list>")};
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, 0).data().toString();
    return texts;
}

inline void clickRow(QWidget *quiz, int row)
{
    QListView *list = questionList(quiz);
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

inline QString searchText(const QWidget *quiz)
{
    return child<QLineEdit>(quiz, QStringLiteral("searchField"))->text();
}

// Puts the keyboard focus into the field with a click and replaces its text, as a player would: typed key by
// key when it is plain ASCII, else committed by an input method (the way pasted or composed text arrives).
inline void typeInto(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (plain && !text.isEmpty()) {
        QTest::keyClicks(field, text);
        return;
    }
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

// A key press and release sent where the keyboard focus is, as the keyboard would send it.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the keyboard focus");
    QTest::keyClick(target, key, modifiers);
}

inline std::optional<qint64> storedScore()
{
    return testsupport::awaitTask(PreferencesStore::obtain())->readInt(QStringLiteral("singleScore"));
}

inline void storeScore(qint64 score)
{
    PreferencesStore *store = testsupport::awaitTask(PreferencesStore::obtain());
    testsupport::awaitTask(store->writeInt(QStringLiteral("singleScore"), score));
}

// Waits until every step started so far without being awaited has finished (a load, a search, a reload
// after an answer), those they started included. For "nothing happens", settle and then look.
inline void drainDatabase()
{
    testsupport::awaitTask(platform::settleDetachedForTesting());
}

// Lets every step still under way finish before a test ends, so that none resumes once the store it holds
// has been forgotten. A prompt still open would hold its step forever: it is dismissed first, as Escape would.
inline void settleSteps()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        for (auto *dialog : window->findChildren<ui::ModalDialog *>())
            dialog->finish(std::nullopt);
    drainDatabase();
}

// Every save finished and the loaded store forgotten: the next request loads it as a new run would.
inline void forgetPreferences()
{
    testsupport::awaitTask(PreferencesStore::settleForTesting());
    PreferencesStore::resetForTesting();
    platform::StorageHealth::instance().resetForTesting(); // what a run was told, a new run is not
}

// What every fixture shares: the directory, the stack and the steps of play.
class Play
{
public:
    Play() { forgetPreferences(); }
    virtual ~Play()
    {
        settleSteps();
        forgetPreferences();
    }

    virtual ui::NavigationStack *stack() const = 0;
    const testsupport::TempAppDir &dir() const { return _dir; }

    void writeBank(const QList<BankRow> &rows, const QString &table = standardTable)
    {
        try {
            bankfixture::writeBank(bankfixture::bankPath(_dir.path()), rows, table);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    ui::Screen *top() const { return stack()->top(); }
    QuizScreen *quiz() const { return qobject_cast<QuizScreen *>(top()); }
    QuestionScreen *question() const { return qobject_cast<QuestionScreen *>(top()); }

    void back()
    {
        ui::TitleBar *bar = stack()->titleBarOf(top());
        QVERIFY(bar && bar->backButton());
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    }

    // Opens the row of the quiz screen on top and checks that its question screen came up.
    void openRow(int row, const QString &expectedQuestion)
    {
        QVERIFY(quiz());
        const qsizetype before = stack()->screens().size();
        clickRow(quiz(), row);
        QVERIFY(question());
        QCOMPARE(stack()->screens().size(), before + 1);
        QCOMPARE(lineText(question(), QStringLiteral("questionText")), expectedQuestion);
    }

    // Types into the answer field of the question screen on top and presses "Submit Answer".
    void submit(const QString &typed)
    {
        QVERIFY(question());
        typeInto(child<QLineEdit>(question(), QStringLiteral("answerField")), typed);
        QTest::mouseClick(child<QPushButton>(question(), QStringLiteral("submitButton")), Qt::LeftButton);
    }

    // A correct answer: the verdict shows at once and the quiz screen comes back once it is stored.
    void answerRight(const QString &typed)
    {
        QuestionScreen *screen = question();
        QVERIFY(screen);
        submit(typed);
        QCOMPARE(lineText(screen, QStringLiteral("verdictLine")), QStringLiteral("Correct!"));
        QTRY_VERIFY(quiz());
    }

    void search(const QString &text)
    {
        typeInto(child<QLineEdit>(quiz(), QStringLiteral("searchField")), text);
        QTest::mouseClick(child<QAbstractButton>(quiz(), QStringLiteral("searchButton")), Qt::LeftButton);
    }

private:
    testsupport::TempAppDir _dir;
};

// The whole game window, started like the program starts it; stop() and start() make a new run.
class Game : public Play
{
public:
    ~Game() override { stop(); }

    MyApp *start()
    {
        stop();
        _app.reset(testsupport::awaitTask(startApplication()));
        _app->activateWindow();
        if (!QTest::qWaitForWindowActive(_app.get()))
            qWarning("the game window did not become active");
        return _app.get();
    }

    void stop()
    {
        if (!_app)
            return;
        settleSteps();
        forgetPreferences();
        _app.reset();
    }

    ui::NavigationStack *stack() const override { return _app->navigationStack(); }

    void startSingle()
    {
        QTest::mouseClick(child<QPushButton>(top(), QStringLiteral("singlePlayerButton")), Qt::LeftButton);
        QVERIFY(quiz());
    }

    void startVs(const QString &name1, const QString &name2)
    {
        QTest::mouseClick(child<QPushButton>(top(), QStringLiteral("vsButton")), Qt::LeftButton);
        for (const QString &name : {name1, name2}) {
            ui::ModalDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = this->dialog()));
            auto *field = child<QLineEdit>(dialog, QStringLiteral("playerNameField"));
            QVERIFY(field);
            QTest::mouseClick(field, Qt::LeftButton);
            // QTest types ASCII keys only: a name in another script goes in as an input method would put it.
            if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
                QTest::keyClicks(field, name);
            else
                field->insert(name);
            QPushButton *ok = dialogButton(dialog, QStringLiteral("OK"));
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
            QTRY_VERIFY(this->dialog() != dialog);
        }
        QTRY_VERIFY(quiz());
    }

    MyApp *app() const { return _app.get(); }

    // The dialog that is open now, if any.
    ui::ModalDialog *dialog() const { return openDialog(_app.get()); }

    void writePreferencesFile(const QByteArray &bytes)
    {
        QDir().mkpath(dir().path());
        QFile file(dir().filePath(QStringLiteral("preferences.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // What the preferences file holds once every save has finished.
    QJsonObject savedPreferences()
    {
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        QFile file(dir().filePath(QStringLiteral("preferences.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    std::unique_ptr<MyApp> _app;
};

// A screen to lie at the bottom, so that the screens above it have a back control.
class BottomScreen : public ui::Screen
{
public:
    QString title() const override { return QStringLiteral("Bottom"); }
};

// A test window with a navigation stack of its own.
class StackWindow : public Play
{
public:
    explicit StackWindow(bool withBottom = true)
    {
        auto *column = new QVBoxLayout(&_window);
        column->setContentsMargins(0, 0, 0, 0);
        _stack = new ui::NavigationStack(&_window);
        column->addWidget(_stack);
        if (withBottom)
            _stack->push(new BottomScreen);
        _window.resize(800, 640);
        _window.show();
        _window.activateWindow();
        if (!QTest::qWaitForWindowActive(&_window))
            qWarning("the test window did not become active");
    }

    ~StackWindow() override { settleSteps(); }

    ui::NavigationStack *stack() const override { return _stack; }

    template <typename S>
    S *push(S *screen)
    {
        _stack->push(screen);
        return screen;
    }

private:
    QWidget _window;
    ui::NavigationStack *_stack;
};

} // namespace gametest
