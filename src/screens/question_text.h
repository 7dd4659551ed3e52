#pragma once

#include <QCoroTask>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

// The question on the question screen: large, bold, centred and read-only; where the keyboard focus lands when
// the screen opens, so that a screen reader reads it first (Enter there checks nothing). All of it can be read:
// it scrolls within a height the screen gives it, which leaves the answer field and the button in sight. A very
// long question is broken into paragraphs and made into a document off the UI thread: its first part shows at
// once, the whole of it as soon as it is ready, so that no step of the UI thread grows with its length.
class QuestionText : public QPlainTextEdit
{
    Q_OBJECT
public:
    QuestionText(const QString &question, QWidget *parent = nullptr);

    // The whole question, once every slice is in.
    QString question() const { return _question; }
    bool isComplete() const { return _complete; }

    // The tallest the view may grow before it scrolls.
    void setMostHeight(int height);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static QCoro::Task<void> fillWhole(QPointer<QuestionText> view);
    void _show(QTextDocument *whole);

    const QString _question;
    bool _complete = false; // the view holds the whole question
    int _mostHeight = 240;
};
