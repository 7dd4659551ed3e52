#pragma once

#include "screens/callbacks.h"
#include "ui/screen.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QuestionText;
class QuestionScreenState;

// Where one question is answered: the question, the answer field, "Submit Answer" and the verdict. A
// correct answer is stored as completed, reported through onAnswered, and the screen closes itself.
class QuestionScreen : public ui::Screen
{
    Q_OBJECT
public:
    QuestionScreen(qint64 id, QString question, QString answer, AnswerCallback onAnswered,
                   BeforeStoring beforeStoring = {}, QWidget *parent = nullptr);
    ~QuestionScreen() override;

    const qint64 id;
    const QString question;
    const QString answer;
    const AnswerCallback onAnswered;
    // Beside the four values the screen is opened with: what is made durable before the answer is stored.
    const BeforeStoring beforeStoring;

    QString title() const override;
    void rebuild() override;
    QWidget *focusTarget() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class QuestionScreenState;

    std::shared_ptr<QuestionScreenState> _state;
    QuestionText *_questionText = nullptr;
    QScrollArea *_scroll = nullptr;
    QLineEdit *_answerField = nullptr;
    QPushButton *_submitButton = nullptr;
    QLabel *_verdictLine = nullptr;
    QLabel *_notSavedLine = nullptr; // under the verdict: a correct answer that could not be stored
};
