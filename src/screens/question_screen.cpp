#include "screens/question_screen.h"

#include "db_helper.h"
#include "platform/detached.h"
#include "play/answer_check.h"
#include "screens/question_text.h"
#include "screens/shown_text.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/live_region.h"
#include "ui/navigation_stack.h"
#include "ui/outlined_field.h"
#include "ui/screen_state.h"
#include "ui/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString correctMessage()
{
    return QuestionScreen::tr("Correct!");
}

QString notSavedMessage()
{
    return QuestionScreen::tr("Your answer could not be saved. Please try again.");
}
} // namespace

// What changes while a question screen is shown: the typed answer and the verdict line.
class QuestionScreenState : public ui::ScreenState<QuestionScreenState>
{
public:
    // The values a step needs after its wait are copied: a step may outlive the screen.
    QuestionScreenState(QuestionScreen *screen)
        : ScreenState(screen), _id(screen->id), _answer(screen->answer), _onAnswered(screen->onAnswered),
          _beforeStoring(screen->beforeStoring)
    {}

    QCoro::Task<void> _submitAnswer()
    {
        auto self = keepAlive();
        const bool correct = play::answerMatches(_answerController, _answer);
        setState([&] {
            _resultMessage =
                correct ? correctMessage() : QuestionScreen::tr("Incorrect.\nThe correct answer is:\n%1").arg(_answer);
            if (!_storing)
                _notSaved = false;
        });
        // A correct answer is stored, reported and closes its screen once: a submission while it is being
        // stored only shows its verdict. After a failed store the next submission tries again.
        if (!correct || _storing)
            co_return;
        _storing = true;
        const QPointer<ui::Screen> screen(this->screen());
        const QPointer<ui::NavigationStack> stack(screen ? screen->navigator() : nullptr);
        const auto notStored = [this] {
            // "Correct!" stays, and a second line says that it did not count yet.
            _storing = false;
            if (this->screen())
                setState([&] { _notSaved = true; });
        };
        try {
            if (_beforeStoring && !co_await _beforeStoring()) {
                notStored();
                co_return;
            }
            co_await DbHelper::markAsCompleted(_id);
        } catch (...) {
            notStored();
            throw;
        }
        _onAnswered(true);
        // Closes this screen only; when the player has left it meanwhile, nothing is closed.
        if (stack)
            stack->close(screen);
    }

    void _handleKeyEvent(const QKeyEvent &event)
    {
        // Key-down of the main Enter key only: no key-up, no repeat of a held key, not the keypad's Enter.
        if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
            return;
        if (event.key() != Qt::Key_Return)
            return;
        platform::startDetached(_submitAnswer());
    }

    QString _answerController;
    QString _resultMessage;
    bool _notSaved = false; // the last correct answer could not be stored

private:
    const qint64 _id;
    const QString _answer;
    const AnswerCallback _onAnswered;
    const BeforeStoring _beforeStoring;
    bool _storing = false; // a correct answer is being stored
};

namespace {
// Hands the raw key events of the screen's content to the state's key handler. Qt sends a key event to the
// widget that has the keyboard focus, so the handler hears keys only while the focus is inside.
class ContentKeyFilter : public QObject
{
public:
    ContentKeyFilter(std::shared_ptr<QuestionScreenState> state, QObject *parent)
        : QObject(parent), _state(std::move(state))
    {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        _state->_handleKeyEvent(*key);
        // The handler answers the main Enter key; the field's own submit action must not check the same
        // press a second time, so that press goes no further. The keypad's Enter still reaches the field.
        return key->type() == QEvent::KeyPress && key->key() == Qt::Key_Return;
    }

private:
    std::shared_ptr<QuestionScreenState> _state;
};

} // namespace

QuestionScreen::QuestionScreen(qint64 id_, QString question_, QString answer_, AnswerCallback onAnswered_,
                               BeforeStoring beforeStoring_, QWidget *parent)
    : Screen(parent), id(id_), question(std::move(question_)), answer(std::move(answer_)),
      onAnswered(std::move(onAnswered_)), beforeStoring(std::move(beforeStoring_))
{
    setObjectName(QStringLiteral("questionScreen"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("questionContent"));

    _questionText = new QuestionText(question, content);

    auto *field = new ui::OutlinedField(tr("Your Answer"), content);
    _answerField = field->lineEdit();
    _answerField->setObjectName(QStringLiteral("answerField"));

    auto *submit = new ui::RaisedButton(tr("Submit Answer"), content);
    // The screen's key handler answers the main Enter key; the keypad's Enter does not press it.
    submit->setPressedByReturn(false);
    _submitButton = submit;
    _submitButton->setObjectName(QStringLiteral("submitButton"));
    _submitButton->setMinimumSize(200, 44);

    _verdictLine = new QLabel(content);
    _verdictLine->setObjectName(QStringLiteral("verdictLine"));
    _verdictLine->setTextFormat(Qt::PlainText);
    _verdictLine->setWordWrap(true);
    ui::theme::setTextStyle(_verdictLine, ui::theme::TextStyle::Verdict);
    // Room for the three lines of a wrong answer from the start, so nothing moves when a verdict shows.
    _verdictLine->setMinimumHeight(QFontMetrics(_verdictLine->font()).lineSpacing() * 3);
    _verdictLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui::makeLiveRegion(_verdictLine);

    _notSavedLine = new QLabel(notSavedMessage(), content);
    _notSavedLine->setObjectName(QStringLiteral("notSavedLine"));
    _notSavedLine->setTextFormat(Qt::PlainText);
    _notSavedLine->setWordWrap(true);
    _notSavedLine->setAlignment(Qt::AlignCenter);
    _notSavedLine->setAccessibleName(notSavedMessage());
    ui::theme::setTextRole(_notSavedLine, ui::theme::Role::Incorrect);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // The question stands in the upper part of the page, as a heading does, not in its middle.
    column->addStretch(1);
    column->addWidget(_questionText);
    column->addWidget(field);
    column->addWidget(_submitButton, 0, Qt::AlignHCenter);
    column->addWidget(_verdictLine);
    column->addWidget(_notSavedLine);
    column->addStretch(3);

    // A long question scrolls instead of pushing the field out of the window.
    // In a window too low for the whole column (a laptop at 200 %) the column scrolls, and a verdict is brought
    // into view as it appears.
    auto *scroll = new QScrollArea(this);
    _scroll = scroll;
    scroll->setObjectName(QStringLiteral("questionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    _state = std::make_shared<QuestionScreenState>(this);
    connect(_answerField, &QLineEdit::textChanged, this,
            [state = _state](const QString &text) { state->_answerController = text; });
    // The field's own submit ignores the text it submits: the check reads the typed text from the state.
    connect(_answerField, &QLineEdit::returnPressed, this,
            [state = _state] { platform::startDetached(state->_submitAnswer()); });
    connect(_submitButton, &QAbstractButton::clicked, this,
            [state = _state] { platform::startDetached(state->_submitAnswer()); });
    auto *keys = new ContentKeyFilter(_state, this);
    _answerField->installEventFilter(keys);
    _submitButton->installEventFilter(keys);

    rebuild();
}

QuestionScreen::~QuestionScreen() = default;

QWidget *QuestionScreen::focusTarget() const
{
    return _questionText;
}

QString QuestionScreen::title() const
{
    return tr("Answer Question");
}

void QuestionScreen::rebuild()
{
    const QString &message = _state->_resultMessage;
    ui::theme::setTextRole(_verdictLine,
                           message == correctMessage() ? ui::theme::Role::Correct : ui::theme::Role::Incorrect);
    const QString shownMessage = shown_text::shortened(message); // it ends in the stored answer
    _verdictLine->setText(shownMessage);
    // Each check is announced, the same verdict again too; but "Correct!" would live here only for the moment
    // the answer takes to be stored, so the quiz screen says it once this screen has closed. Only a right answer
    // that could not be stored, and so stays here, is said here.
    _verdictLine->setAccessibleName(shownMessage);
    if (message != correctMessage())
        ui::announce(_verdictLine, shownMessage);
    else if (_state->_notSaved)
        ui::announce(_verdictLine, shownMessage + u'\n' + notSavedMessage());
    _notSavedLine->setVisible(_state->_notSaved);
    if (!message.isEmpty())
        QTimer::singleShot(
            0, _verdictLine, [scroll = QPointer<QScrollArea>(_scroll), line = _verdictLine, notSaved = _notSavedLine] {
                if (scroll)
                    scroll->ensureWidgetVisible(notSaved->isVisible() ? static_cast<QWidget *>(notSaved) : line, 0, 8);
            });
}

void QuestionScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // The question takes at most two fifths of the screen's height, so that the field and the button stay in
    // sight below it however long it is.
    _questionText->setMostHeight(qMax(_questionText->minimumSizeHint().height(), height() * 2 / 5));
}
