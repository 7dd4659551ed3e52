#include "screens/quiz_screen.h"

#include "db_helper.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "play/scores.h"
#include "preferences/pending_point.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "screens/question_list_model.h"
#include "screens/question_list_view.h"
#include "screens/question_screen.h"
#include "screens/settings_screen.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/live_region.h"
#include "ui/navigation_stack.h"
#include "ui/outlined_field.h"
#include "ui/screen_state.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
using preferences::singleScore;

QLabel *headerLine(ui::theme::TextStyle style, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::makeLiveRegion(label);
    ui::theme::setTextStyle(label, style);
    return label;
}

// The header's lines never wrap a long name onto more lines, nor widen the window: each name is elided to
// its share of the width, every score stays in sight, and the full text is the tooltip and what a screen
// reader says.
QString elidedName(const QFontMetrics &metrics, const QString &name, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    return metrics.elidedText(name, Qt::ElideRight, qMax(width, metrics.horizontalAdvance(QChar(0x2026))));
}

// A name set apart from the line around it (Unicode's first-strong isolate): an Arabic or Hebrew name runs
// right to left inside its own bounds and never pulls the score beside it, or the whole line, along.
QString isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

// A line that runs in the window's direction whatever names it holds: it starts with that direction's mark.
QString inWindowDirection(const QString &line)
{
    return (QGuiApplication::layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E)) + line;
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
        const play::QuizProgress::Query query = _progress.queryStarted();
        PreferencesStore *store = co_await PreferencesStore::obtain();
        try {
            const QuestionList questions = co_await DbHelper::getQuestions();
            // A point that the last run showed but had not counted when it ended is counted now.
            preferences::PendingPoint::settle(store, [&questions](qint64 id) {
                for (qsizetype row = 0; row < questions.size(); ++row)
                    if (questions.at(row).integer(u"id") == id)
                        return true;
                return false;
            });
            // A stored score that is no 64-bit integer shows as 0 and stays stored until the player scores; the
            // store says so once on the console. The questions load all the same.
            std::optional<qint64> storedScore;
            if (store->hasKey(singleScore.key()))
                storedScore = store->valueOrDefault(singleScore);
            else
                platform::startDetached(store->write(singleScore, singleScore.defaultValue));
            // The score and the new list show in the same frame.
            setState([&] {
                if (storedScore)
                    _singleScore = *storedScore;
                _replaceQuestions(questions, query);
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
                const play::VersusScore next =
                    play::afterVersusAnswer({_player1Score, _player2Score, _currentPlayer}, correct);
                _player1Score = next.player1Score;
                _player2Score = next.player2Score;
                _currentPlayer = next.currentPlayer;
            });
            co_return;
        }
        if (!correct)
            co_return;
        if (!store->hasKey(singleScore.key()))
            throw std::runtime_error("no single-player score is stored to raise");
        // The question is stored as completed by now: its point is stored even when this screen has been left
        // meanwhile, and only the shown score waits for the screen.
        preferences::PendingPoint::count(store);
        setState([&] { _singleScore = play::withPoint(_singleScore); });
    }

    QCoro::Task<void> _searchQuestions()
    {
        auto self = keepAlive();
        const QString text = _searchController.trimmed();
        if (text.isEmpty()) {
            platform::startDetached(_loadData());
            co_return;
        }
        const play::QuizProgress::Query query = _progress.queryStarted();
        const QuestionList found = co_await DbHelper::searchQuestions(text);
        setState([&] { _replaceQuestions(found, query); });
    }

    QCoro::Task<void> _randomizeQuestions()
    {
        auto self = keepAlive();
        const play::QuizProgress::Query query = _progress.queryStarted();
        const QuestionList shuffled = co_await DbHelper::getRandomizedQuestions();
        setState([&] { _replaceQuestions(shuffled, query); });
    }

    // A new callback for each question screen; it keeps this state for the steps it starts.
    AnswerCallback _answerCallback(qint64 id, play::QuizProgress::Opened opened)
    {
        return [self = keepAlive(), id, opened](bool correct) {
            // Once the screen is gone its state is read no more: only the stored score is raised then.
            if (correct && self->screen()) {
                ui::announce(static_cast<QuizScreen *>(self->screen())->_rightAnswerLine,
                             QuestionScreen::tr("Correct!"));
                self->setState([&] {
                    self->_progress.rightAnswerCounted();
                    self->_hideAnswered(id, opened);
                });
            }
            platform::startDetached(self->_updateScore(correct));
            platform::startDetached(self->_loadData());
        };
    }

    // The player opens the question at this row of the list.
    play::QuizProgress::Opened _questionOpened(int row)
    {
        play::QuizProgress::Opened opened;
        setState([&] { opened = _progress.opened(row); });
        return opened;
    }

    // The screen above has closed: where the list's current row and the focus go.
    void _uncovered()
    {
        setState([&] {
            const play::ReturnPlace place = _progress.uncovered();
            _placeCurrentRow(place);
            _focusOnList = place.focusList;
        });
    }

    QuestionList _questions;
    QString _searchController;
    qint64 _player1Score = 0;
    qint64 _player2Score = 0;
    qint64 _singleScore = 0;
    qint64 _currentPlayer = 1;
    // Which rows of _questions the list shows, and where it comes back to after a question.
    play::QuizProgress _progress;
    // Where the list's current row goes, counted so that the screen places it once for each change.
    play::ReturnPlace _currentRowPlace;
    quint64 _currentRowPlaced = 0;
    bool _focusOnList = false; // back from a question: the focus goes to the list

private:
    void _replaceQuestions(const QuestionList &questions, const play::QuizProgress::Query &query)
    {
        const quint64 version = _progress.listVersion();
        _questions = questions;
        _progress.resultArrived(query, questions.size());
        _listChanged(version);
    }

    void _hideAnswered(qint64 id, const play::QuizProgress::Opened &opened)
    {
        const quint64 version = _progress.listVersion();
        _progress.hideAnswered(opened, id, [this](qsizetype row) { return _questions.at(row).integer(u"id"); });
        _listChanged(version);
    }

    void _listChanged(quint64 versionBefore)
    {
        if (_progress.listVersion() != versionBefore)
            _placeCurrentRow(_progress.listShown());
    }

    void _placeCurrentRow(const play::ReturnPlace &place)
    {
        _currentRowPlace = place;
        ++_currentRowPlaced;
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

    // Made first, so that it is heard before the score when the screen shows again.
    _rightAnswerLine = new QLabel(this);
    _rightAnswerLine->setObjectName(QStringLiteral("rightAnswerLine"));
    _rightAnswerLine->setFixedSize(0, 0);
    ui::makeLiveRegion(_rightAnswerLine);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("scoreHeader"));
    auto *headerLines = new QVBoxLayout(header);
    headerLines->setContentsMargins(0, 0, 0, 0);
    headerLines->setSpacing(6);
    _scoreLine = headerLine(ui::theme::TextStyle::ScoreLine, QStringLiteral("scoreLine"), header);
    headerLines->addWidget(_scoreLine);
    if (_isVersus()) {
        _turnLine = headerLine(ui::theme::TextStyle::TurnLine, QStringLiteral("turnLine"), header);
        ui::theme::setTextRole(_turnLine, ui::theme::Role::TurnLine);
        headerLines->addWidget(_turnLine);
    }

    auto *searchField = new ui::OutlinedField(tr("Search Question"), this);
    _searchField = searchField->lineEdit();
    _searchField->setObjectName(QStringLiteral("searchField"));
    // Enter in the field starts no search: only the magnifier does.
    _searchButton = new ui::IconButton(ui::IconKind::Search, tr("Search"), this);
    _searchButton->setObjectName(QStringLiteral("searchButton"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(searchField, 1);
    searchRow->addWidget(_searchButton, 0, Qt::AlignBottom);

    _randomizeButton = new ui::RaisedButton(tr("Randomize Questions"), this);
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

    _scoreLine->installEventFilter(this);
    rebuild();
    _state->initState();
}

QuizScreen::~QuizScreen() = default;

QString QuizScreen::title() const
{
    return tr("Brainvale - %1").arg(mode.toUpper());
}

bool QuizScreen::_isVersus() const
{
    return mode == QStringLiteral("vs");
}

void QuizScreen::rebuild()
{
    QuizScreenState &s = *_state;
    _fitHeader();
    // The list changes only for a new result or an answered row, so a rebuild of the scores keeps its scroll
    // position.
    if (_shownList != s._progress.listVersion()) {
        _shownList = s._progress.listVersion();
        _model->setQuestions(s._questions, s._progress.shownRows());
    }
    if (_placedRow != s._currentRowPlaced) {
        _placedRow = s._currentRowPlaced;
        _placeCurrentRow(s._currentRowPlace);
    }
}

bool QuizScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The names are elided anew whenever the header line changes its width.
    if (watched == _scoreLine && event->type() == QEvent::Resize)
        _fitHeader();
    return Screen::eventFilter(watched, event);
}

void QuizScreen::_fitHeader()
{
    const QuizScreenState &s = *_state;
    const int width = _scoreLine->width();
    const QFontMetrics scoreMetrics(_scoreLine->font());
    QString score, scoreSpoken;
    if (_isVersus()) {
        const QString name1 = player1Name.value_or(QString()), name2 = player2Name.value_or(QString());
        const QString score1 = QString::number(s._player1Score), score2 = QString::number(s._player2Score);
        //: The VS score line: first player's name and score, then the second player's.
        const QString pattern = tr("%1: %2   |   %3: %4");
        const int fixed = scoreMetrics.horizontalAdvance(pattern.arg(QString(), score1, QString(), score2));
        const int room = width - fixed - 8;
        const int wide1 = scoreMetrics.horizontalAdvance(name1), wide2 = scoreMetrics.horizontalAdvance(name2);
        int share1 = wide1, share2 = wide2;
        if (wide1 + wide2 > room) {
            // The shorter name keeps what it needs of its half; the other takes the rest.
            share1 = qMin(wide1, qMax(room / 2, room - wide2));
            share2 = room - share1;
        }
        const QString shown1 = elidedName(scoreMetrics, name1, share1),
                      shown2 = elidedName(scoreMetrics, name2, share2);
        score = inWindowDirection(pattern.arg(isolated(shown1), score1, isolated(shown2), score2));
        scoreSpoken = pattern.arg(name1, score1, name2, score2);
        _scoreLine->setToolTip(shown1 == name1 && shown2 == name2
                                   ? QString()
                                   : inWindowDirection(pattern.arg(isolated(name1), score1, isolated(name2), score2)));

        const QString current = (s._currentPlayer == 1 ? player1Name : player2Name).value_or(QString());
        const QFontMetrics turnMetrics(_turnLine->font());
        const QString turnPattern = tr("Turn: %1");
        const int turnRoom = width - turnMetrics.horizontalAdvance(turnPattern.arg(QString())) - 8;
        const QString shownCurrent = elidedName(turnMetrics, current, turnRoom);
        const QString turnSpoken = turnPattern.arg(current);
        _turnLine->setText(inWindowDirection(turnPattern.arg(isolated(shownCurrent))));
        _turnLine->setToolTip(shownCurrent == current ? QString()
                                                      : inWindowDirection(turnPattern.arg(isolated(current))));
        if (_turnLine->accessibleName() != turnSpoken)
            ui::announce(_turnLine, turnSpoken);
    } else {
        score = scoreSpoken = tr("Score: %1").arg(s._singleScore);
    }
    _scoreLine->setText(score);
    if (_scoreLine->accessibleName() != scoreSpoken)
        ui::announce(_scoreLine, scoreSpoken);
}

void QuizScreen::_placeCurrentRow(const play::ReturnPlace &place)
{
    if (place.setsRow)
        _list->setCurrentIndex(place.row < 0 ? QModelIndex() : _model->index(place.row));
}

void QuizScreen::uncovered()
{
    _state->_uncovered();
}

QWidget *QuizScreen::focusTarget() const
{
    // Back from a question, the focus returns to the list; on the first showing, the search field.
    return _state->_focusOnList ? static_cast<QWidget *>(_list) : _searchField;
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
    const play::QuizProgress::Opened opened = _state->_questionOpened(row);
    // A single-player point is recorded on the disk before its question is stored as completed.
    BeforeStoring recordPoint;
    if (!_isVersus())
        recordPoint = [id = question->id] { return preferences::PendingPoint::record(id); };
    stack->push(new QuestionScreen(question->id, question->question, question->answer,
                                   _state->_answerCallback(question->id, opened), std::move(recordPoint)));
}
