#include "screens/quiz_screen.h"

#include "db_helper.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "preferences/preferences_store.h"
#include "screens/question_list_model.h"
#include "screens/question_screen.h"
#include "screens/settings_screen.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/navigation_stack.h"
#include "ui/outlined_field.h"
#include "ui/screen_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QString singleScoreKey = QStringLiteral("singleScore");

QLabel *headerLine(int pixelSize, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

void showLine(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
}
} // namespace

// What changes while a quiz screen is shown: the list, the search text, the scores and the turn.
class QuizScreenState : public ui::ScreenState<QuizScreenState>
{
public:
    explicit QuizScreenState(QuizScreen *screen) : ScreenState(screen), _versus(screen->_isVersus()) {}

    void initState() { platform::startDetached(_loadData()); }

    QCoro::Task<void> _loadData()
    {
        auto self = keepAlive();
        PreferencesStore *store = co_await PreferencesStore::obtain();
        try {
            const QuestionList questions = co_await DbHelper::getQuestions();
            std::optional<qint64> storedScore;
            if (store->hasKey(singleScoreKey))
                storedScore = store->readInt(singleScoreKey).value_or(0);
            else
                platform::startDetached(store->writeInt(singleScoreKey, 0));
            // The score and the new list show in the same frame.
            setState([&] {
                if (storedScore)
                    _singleScore = *storedScore;
                _replaceQuestions(questions);
            });
        } catch (...) {
            platform::console::writeLine(QStringLiteral("Error loading data: ") +
                                         platform::describeException(std::current_exception()));
        }
    }

    QCoro::Task<void> _updateScore(bool correct)
    {
        auto self = keepAlive();
        PreferencesStore *store = co_await PreferencesStore::obtain();
        if (_versus) {
            setState([&] {
                if (correct)
                    ++(_currentPlayer == 1 ? _player1Score : _player2Score);
                _currentPlayer = _currentPlayer == 1 ? 2 : 1;
            });
            co_return;
        }
        if (!correct)
            co_return;
        const std::optional<qint64> stored = store->readInt(singleScoreKey);
        if (!stored)
            throw std::runtime_error("no single-player score is stored to raise");
        // The question is stored as completed by now: its point is stored even when this screen has been
        // left meanwhile, and only the shown score waits for the screen.
        platform::startDetached(store->writeInt(singleScoreKey, *stored + 1));
        setState([&] { ++_singleScore; });
    }

    QCoro::Task<void> _searchQuestions()
    {
        auto self = keepAlive();
        const QString text = _searchController.trimmed();
        if (text.isEmpty()) {
            platform::startDetached(_loadData());
            co_return;
        }
        const QuestionList found = co_await DbHelper::searchQuestions(text);
        setState([&] { _replaceQuestions(found); });
    }

    QCoro::Task<void> _randomizeQuestions()
    {
        auto self = keepAlive();
        const QuestionList shuffled = co_await DbHelper::getRandomizedQuestions();
        setState([&] { _replaceQuestions(shuffled); });
    }

    // A new callback for each question screen; it keeps this state for the steps it starts.
    AnswerCallback _answerCallback()
    {
        return [self = keepAlive()](bool correct) {
            platform::startDetached(self->_updateScore(correct));
            platform::startDetached(self->_loadData());
        };
    }

    QuestionList _questions;
    quint64 _questionsGeneration = 0; // counts the results assigned to _questions
    QString _searchController;
    qint64 _player1Score = 0;
    qint64 _player2Score = 0;
    qint64 _singleScore = 0;
    qint64 _currentPlayer = 1;

private:
    void _replaceQuestions(const QuestionList &questions)
    {
        _questions = questions;
        ++_questionsGeneration;
    }

    const bool _versus;
};

QuizScreen::QuizScreen(QString mode_, std::optional<QString> player1, std::optional<QString> player2,
                       ToggleDarkMode toggle, QWidget *parent)
    : Screen(parent), mode(std::move(mode_)), player1Name(std::move(player1)), player2Name(std::move(player2)),
      toggleDarkMode(std::move(toggle))
{
    setObjectName(QStringLiteral("quizScreen"));

    auto *settings = new ui::IconButton(ui::IconKind::Settings, tr("Settings"));
    settings->setObjectName(QStringLiteral("settingsButton"));
    connect(settings, &QAbstractButton::clicked, this, &QuizScreen::_openSettings);
    addTitleAction(settings);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("scoreHeader"));
    auto *headerLines = new QVBoxLayout(header);
    headerLines->setContentsMargins(0, 0, 0, 0);
    headerLines->setSpacing(6);
    _scoreLine = headerLine(18, QStringLiteral("scoreLine"), header);
    headerLines->addWidget(_scoreLine);
    if (_isVersus()) {
        _turnLine = headerLine(20, QStringLiteral("turnLine"), header);
        QPalette blue = _turnLine->palette();
        blue.setColor(QPalette::WindowText, QColor(0x21, 0x96, 0xf3));
        _turnLine->setPalette(blue);
        headerLines->addWidget(_turnLine);
    }

    auto *searchField = new ui::OutlinedField(QStringLiteral("Search Question"), this);
    _searchField = searchField->lineEdit();
    _searchField->setObjectName(QStringLiteral("searchField"));
    // Enter in the field starts no search: only the magnifier does.
    _searchButton = new ui::IconButton(ui::IconKind::Search, tr("Search"), this);
    _searchButton->setObjectName(QStringLiteral("searchButton"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(searchField, 1);
    searchRow->addWidget(_searchButton, 0, Qt::AlignBottom);

    _randomizeButton = new ui::RaisedButton(QStringLiteral("Randomize Questions"), this);
    _randomizeButton->setObjectName(QStringLiteral("randomizeButton"));
    _randomizeButton->setMinimumSize(240, 44);

    _model = new QuestionListModel(this);
    _list = new QuestionListView(this);
    _list->setObjectName(QStringLiteral("questionList"));
    _list->setAccessibleName(tr("Questions"));
    _list->setModel(_model);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(header);
    column->addLayout(searchRow);
    column->addWidget(_randomizeButton, 0, Qt::AlignHCenter);
    column->addWidget(_list, 1);

    _state = std::make_shared<QuizScreenState>(this);
    connect(_searchField, &QLineEdit::textChanged, this,
            [state = _state](const QString &text) { state->_searchController = text; });
    connect(_searchButton, &QAbstractButton::clicked, this,
            [state = _state] { platform::startDetached(state->_searchQuestions()); });
    connect(_randomizeButton, &QAbstractButton::clicked, this,
            [state = _state] { platform::startDetached(state->_randomizeQuestions()); });
    connect(_list, &QuestionListView::openRequested, this,
            [this](const QModelIndex &index) { _openQuestion(index.row()); });

    rebuild();
    _state->initState();
}

QuizScreen::~QuizScreen() = default;

QString QuizScreen::title() const
{
    return QStringLiteral("Brainvale - ") + mode.toUpper();
}

bool QuizScreen::_isVersus() const
{
    return mode == QStringLiteral("vs");
}

void QuizScreen::rebuild()
{
    const QuizScreenState &s = *_state;
    if (_isVersus()) {
        showLine(_scoreLine, player1Name.value_or(QString()) + QStringLiteral(": ") + QString::number(s._player1Score) +
                                 QStringLiteral("   |   ") + player2Name.value_or(QString()) + QStringLiteral(": ") +
                                 QString::number(s._player2Score));
        showLine(_turnLine,
                 QStringLiteral("Turn: ") + (s._currentPlayer == 1 ? player1Name : player2Name).value_or(QString()));
    } else {
        showLine(_scoreLine, QStringLiteral("Score: ") + QString::number(s._singleScore));
    }
    // The list is swapped only for a new result, so a rebuild of the scores keeps its scroll position.
    if (_shownQuestions != s._questionsGeneration) {
        _shownQuestions = s._questionsGeneration;
        _model->setQuestions(s._questions);
    }
}

void QuizScreen::_openSettings()
{
    if (ui::NavigationStack *stack = navigator())
        stack->push(new SettingsScreen(toggleDarkMode));
}

void QuizScreen::_openQuestion(int row)
{
    // A row without an integer id, or without a question and an answer to read, is not opened.
    const std::optional<OpenableQuestion> question = _model->openable(row);
    ui::NavigationStack *stack = navigator();
    if (!question || !stack)
        return;
    stack->push(new QuestionScreen(question->id, question->question, question->answer, _state->_answerCallback()));
}
