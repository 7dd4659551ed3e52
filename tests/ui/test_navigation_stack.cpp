/*
 * Pushes small screens onto a navigation stack in a shown window and checks which one is on top,
 * which are visible and what their title bars offer. The screens are created without a parent and
 * handed to the stack, which deletes them once they are closed. That deletion may come after the
 * call that closes a screen, so the tests follow a closed screen through a QPointer and wait for
 * it to become null.
 */
#include "support/test_main.h"
#include "ui/icons.h"
#include "ui/navigation_stack.h"
#include "ui/outlined_field.h"
#include "ui/screen.h"
#include "ui/title_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// A screen with a title and, on request, one text field. The using declaration makes the base's
// addTitleAction callable from the tests.
class PlainScreen : public ui::Screen
{
public:
    explicit PlainScreen(QString title, bool withField = false) : _title(std::move(title))
    {
        auto *column = new QVBoxLayout(this);
        if (withField) {
            field = new ui::OutlinedField(QStringLiteral("Name"), this);
            column->addWidget(field);
        }
    }
    QString title() const override { return _title; }
    using Screen::addTitleAction;
    // Stays null unless the screen was built with a field.
    ui::OutlinedField *field = nullptr;

private:
    QString _title;
};
} // namespace

class TestNavigationStack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(_window.get());
        _stack = new ui::NavigationStack(_window.get());
        layout->addWidget(_stack);
        _window->resize(600, 400);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup() { _window.reset(); }

    void backControlOnlyAboveTheBottom()
    {
        auto *home = new PlainScreen(QStringLiteral("Home"));
        auto *next = new PlainScreen(QStringLiteral("Next"));
        _stack->push(home);
        _stack->push(next);
        QCOMPARE(_stack->titleBarOf(home)->title(), QStringLiteral("Home"));
        QVERIFY(!_stack->titleBarOf(home)->backButton());
        QVERIFY(_stack->titleBarOf(next)->backButton());
        QCOMPARE(_stack->top(), next);
        QVERIFY(next->isVisible());
        QVERIFY(!home->isVisible());
    }

    void backControlClosesItsOwnScreen()
    {
        auto *home = new PlainScreen(QStringLiteral("Home"));
        auto *next = new PlainScreen(QStringLiteral("Next"));
        _stack->push(home);
        _stack->push(next);
        // Has to be made while the screen is alive: it turns null when the object is destroyed,
        // whereas the plain pointer would dangle.
        QPointer<ui::Screen> watched(next);
        QTest::mouseClick(_stack->titleBarOf(next)->backButton(), Qt::LeftButton);
        QCOMPARE(_stack->top(), home);
        QTRY_VERIFY(watched.isNull());
        QVERIFY(home->isVisible());
    }

    void closingAScreenThatIsGoneLeavesTheOthers()
    {
        auto *home = new PlainScreen(QStringLiteral("Home"));
        auto *quiz = new PlainScreen(QStringLiteral("Quiz"));
        auto *question = new PlainScreen(QStringLiteral("Question"));
        _stack->push(home);
        _stack->push(quiz);
        _stack->push(question);
        QPointer<ui::Screen> gone(question);
        _stack->close(gone);
        QTRY_VERIFY(gone.isNull());
        // A late close of the same screen must not take the quiz screen with it. (A pointer to the screen
        // itself cannot be asked for any more: a QPointer made from it would read the freed object.)
        _stack->close(gone);
        // Listed from the bottom up; closing through the null pointer removed neither. The extra
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(_stack->screens(), (QList<ui::Screen *>{home, quiz}));
        QCOMPARE(_stack->top(), quiz);
    }

    void closingAMiddleScreenKeepsTheTop()
    {
        auto *home = new PlainScreen(QStringLiteral("Home"));
        auto *middle = new PlainScreen(QStringLiteral("Middle"));
        auto *top = new PlainScreen(QStringLiteral("Top"));
        _stack->push(home);
        _stack->push(middle);
        _stack->push(top);
        _stack->close(QPointer<ui::Screen>(middle));
        QCOMPARE(_stack->screens(), (QList<ui::Screen *>{home, top}));
        QVERIFY(top->isVisible());
    }

    void aPushedScreenDoesNotPutTheFocusInItsField()
    {
        auto *home = new PlainScreen(QStringLiteral("Home"));
        auto *button = new QPushButton(QStringLiteral("Go"), home);
        _stack->push(home);
        // Gives the focus to a widget that is about to be hidden. Qt then passes it on to another
        // widget, and the new screen's field would be a candidate.
        button->setFocus();
        auto *form = new PlainScreen(QStringLiteral("Form"), true);
        _stack->push(form);
        // The focus moves on when the old screen is hidden, so checking earlier would prove
        // nothing.
        QTRY_VERIFY(!home->isVisible());
        QVERIFY(QApplication::focusWidget() != form->field->lineEdit());
    }

    void titleActionsAreNamedAndSitAtTheRight()
    {
        auto *home = new PlainScreen(QStringLiteral("Home"));
        auto *gear = new ui::IconButton(ui::IconKind::Settings, QStringLiteral("Settings"));
        auto *info = new ui::IconButton(ui::IconKind::Info, QStringLiteral("About"));
        home->addTitleAction(gear);
        home->addTitleAction(info);
        _stack->push(home);
        QCOMPARE(gear->accessibleName(), QStringLiteral("Settings"));
        // Sent straight to the button, so the tip appears without hovering or its delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), info->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(info, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("About"));
        // A screen reader hears the purpose once: as the name, not again as the description.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(info);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("About"));
        // Qt's accessible interface for widgets falls back on the tool tip property when no
        // description is set, so a plain setToolTip() on the button would make this fail.
        QCOMPARE(spoken->text(QAccessible::Description), QString());
        auto *title = _stack->titleBarOf(home)->findChild<QLabel *>(QStringLiteral("titleLabel"));
        // geometry() is relative to the parent, so these comparisons mean something only while the
        // label and both buttons share one.
        QVERIFY(title->geometry().right() < gear->geometry().left());
        QVERIFY(gear->geometry().right() < info->geometry().left());
        QVERIFY(!gear->icon().isNull());
    }

private:
    std::unique_ptr<QWidget> _window;
    ui::NavigationStack *_stack = nullptr;
};

BRAINVALE_TEST_MAIN(TestNavigationStack)
#include "test_navigation_stack.moc"
