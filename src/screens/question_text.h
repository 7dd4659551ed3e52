#pragma once

#include <QPlainTextEdit>
#include <QString>

// The question on the question screen: large, bold, centred and read-only; where the keyboard focus lands when
// the screen opens, so that a screen reader reads it first (Enter there checks nothing). All of it can be read:
// it scrolls within a height the screen gives it, which leaves the answer field and the button in sight. A very
// long question is laid out in paragraphs and added a slice at a time between events, so that no step of the
// UI thread grows with its length.
class QuestionText : public QPlainTextEdit
{
    Q_OBJECT
public:
    QuestionText(const QString &question, QWidget *parent = nullptr);

    // The whole question, once every slice is in.
    QString question() const { return _question; }
    bool isComplete() const { return _added >= _question.size(); }

    // The tallest the view may grow before it scrolls.
    void setMostHeight(int height);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _addNextSlice();

    const QString _question;
    qsizetype _added = 0; // how much of the question the view holds
    int _mostHeight = 240;
};
