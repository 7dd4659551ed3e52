#pragma once

#include "play/quiz_progress.h"
#include "screens/callbacks.h"
#include "ui/screen.h"

#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QuestionListModel;
class QuestionListView;
class QuizScreenState;
namespace ui {
class IconButton;
}

// Where a game is played: the score header of the mode, the search, the random order and the list of
// questions. A tapped row opens the question screen; a correct answer there counts here.
class QuizScreen : public ui::Screen
{
    Q_OBJECT
public:
    QuizScreen(QString mode, std::optional<QString> player1Name, std::optional<QString> player2Name,
               ToggleDarkMode toggleDarkMode, QWidget *parent = nullptr);
    ~QuizScreen() override;

    const QString mode;
    const std::optional<QString> player1Name;
    const std::optional<QString> player2Name;
    const ToggleDarkMode toggleDarkMode;

    QString title() const override;
    void rebuild() override;
    void uncovered() override;
    QWidget *focusTarget() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class QuizScreenState;
    bool _isVersus() const;
    void _openSettings();
    void _openQuestion(int row);
    void _fitHeader();

    std::shared_ptr<QuizScreenState> _state;
    // Heard, never seen: "Correct!" once the question screen has closed, which a screen reader would not have
    // had time to read there.
    QLabel *_rightAnswerLine = nullptr;
    QLabel *_scoreLine = nullptr;
    QLabel *_turnLine = nullptr; // VS mode only
    QLineEdit *_searchField = nullptr;
    ui::IconButton *_searchButton = nullptr;
    QPushButton *_randomizeButton = nullptr;
    QuestionListModel *_model = nullptr;
    QuestionListView *_list = nullptr;
    quint64 _shownList = 0; // which version of the state's list the list shows
    quint64 _placedRow = 0; // which placing of the state's current row the list shows
    void _placeCurrentRow(const play::ReturnPlace &place);
};
