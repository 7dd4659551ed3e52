/*
 * Drives a modal card over a small window and checks how it ends, where the focus may go and which
 * clicks get through. Before each test a detached coroutine opens the dialog and waits on it; once
 * the wait is over, it writes the outcome to a record shared with the test. The tests send keys
 * and clicks, then poll that record, because the coroutine may resume only after the event that
 * ended the dialog.
 */
#include "platform/detached.h"
#include "support/dialog_finders.h"
#include "support/test_main.h"
#include "ui/modal_dialog.h"
#include "ui/outlined_field.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// Opens a dialog with a field and Cancel/OK and records how it ended.
struct OpenDialog
{
    // Needed beside the result: an empty result is also how Escape ends, so it cannot tell a
    // closed dialog from an open one.
    bool done = false;
    std::optional<QString> result;
};

// The record is taken by value, so the suspended coroutine keeps its own share and can still write
// to it after the window is gone.
QCoro::Task<void> openAndRecord(QWidget *host, QWidget *content, std::shared_ptr<OpenDialog> record)
{
    // GCC 12 cannot take a braced list inside a co_await expression: build it first.
    const QList<ui::DialogAction> actions{{QStringLiteral("Cancel"), QStringLiteral("cancel")},
                                          {QStringLiteral("OK"), QStringLiteral("ok")}};
    record->result = co_await ui::ModalDialog::open(host, QStringLiteral("Enter Player 1 Name"), content, actions);
    record->done = true;
}

} // namespace

class TestModalDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(_window.get());
        _outside = new QPushButton(QStringLiteral("Outside"), _window.get());
        column->addWidget(_outside);
        column->addStretch(1);
        _window->resize(640, 480);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        _field = new ui::OutlinedLineEdit;
        _record = std::make_shared<OpenDialog>();
        // The coroutine must run as far as its wait within this call, since the next line already
        // looks for the dialog.
        platform::startDetached(openAndRecord(_window.get(), _field, _record));
        _dialog = _window->findChild<ui::ModalDialog *>();
        QVERIFY(_dialog);
    }
    void cleanup() { _window.reset(); }

    void closesWithTheResultOfHowItEnded_data()
    {
        // Either "escape", "scrim" or the text of the button to click; a button's row expects that
        // action's second string, so "OK" gives "ok".
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("OK") << "OK" << std::optional<QString>(QStringLiteral("ok"));
        QTest::newRow("Cancel") << "Cancel" << std::optional<QString>(QStringLiteral("cancel"));
        QTest::newRow("Escape") << "escape" << std::optional<QString>();
        QTest::newRow("click on the scrim") << "scrim" << std::optional<QString>();
    }
    void closesWithTheResultOfHowItEnded()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<QString>, expected);
        if (how == u"escape") {
            _field->setFocus();
            QTest::keyClick(_field, Qt::Key_Escape);
        } else if (how == u"scrim") {
            QTest::mouseClick(_dialog, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QTest::mouseClick(testsupport::dialogButton(_dialog, how), Qt::LeftButton);
        }
        QTRY_VERIFY(_record->done);
        QCOMPARE(_record->result, expected);
        // The dialog may be deleted later than the result is delivered, hence a second wait.
        QTRY_VERIFY(!_window->findChild<ui::ModalDialog *>());
    }

    void aClickOnTheCardOrEnterInTheFieldConfirmsNothing()
    {
        QTest::mouseClick(_dialog->card(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(_field, Qt::LeftButton);
        QTest::keyClicks(_field, QStringLiteral("Ann"));
        QTest::keyClick(_field, Qt::Key_Return);
        QTest::keyClick(_field, Qt::Key_Enter);
        // A confirmation would have closed the card at once, within the key press.
        QVERIFY(_dialog->isVisible());
        QVERIFY(!_record->done);
    }

    void theFocusStaysInsideWhileOpen()
    {
        // Nothing takes the focus by itself when the dialog opens.
        QVERIFY(QApplication::focusWidget() != _field);
        // isAncestorOf() is false for the card itself, so focus on the card needs its own check.
        QVERIFY(_dialog->card()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == _dialog->card());
        _outside->setFocus();
        QVERIFY(QApplication::focusWidget() != _outside);
        _field->setFocus();
        // Six steps are twice the field and the two buttons, so the focus has to wrap round inside
        // the card.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(_dialog->card()->isAncestorOf(QApplication::focusWidget()));
        }
    }

    void aClickOutsideTheCardNeverReachesTheWindow()
    {
        bool clicked = false;
        connect(_outside, &QPushButton::clicked, this, [&] { clicked = true; });
        QTest::mouseClick(_dialog, Qt::LeftButton, {}, _outside->geometry().center());
        QVERIFY(!clicked);
        QTRY_VERIFY(_record->done);
    }

    void aWindowClosedUnderAnOpenCardEndsTheWaitWithNoResult()
    {
        _field->setFocus();
        QTest::keyClicks(_field, QStringLiteral("Ann"));
        // Destroys the dialog while the coroutine still waits on it; from here on only the record
        // may be read.
        _window.reset();
        QTRY_VERIFY(_record->done);
        QCOMPARE(_record->result, std::optional<QString>());
    }

private:
    std::unique_ptr<QWidget> _window;
    QPushButton *_outside = nullptr;
    ui::OutlinedLineEdit *_field = nullptr;
    ui::ModalDialog *_dialog = nullptr;
    std::shared_ptr<OpenDialog> _record;
};

BRAINVALE_TEST_MAIN(TestModalDialog)
#include "test_modal_dialog.moc"
