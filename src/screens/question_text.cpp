#include "screens/question_text.h"

#include "screens/shown_text.h"
#include "ui/theme.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace {
// A question this short is one paragraph, measured to fit its height; a longer one takes the most height there
// is, and is broken at blanks into paragraphs short enough to be laid out within a frame.
constexpr qsizetype measuredLength = 4000;
constexpr qsizetype paragraphLength = 500;
// What one step of the UI thread adds.
constexpr qsizetype sliceLength = 4 * 1024;

// Where the paragraph that begins at start ends: after the last blank within paragraphLength, or at that length
// when there is none (never inside a character).
qsizetype paragraphEnd(const QString &text, qsizetype start)
{
    qsizetype end = qMin(text.size(), start + paragraphLength);
    if (end == text.size())
        return end;
    const qsizetype blank = QStringView(text).mid(start, end - start).lastIndexOf(u' ');
    if (blank > 0)
        return start + blank + 1;
    return text.at(end - 1).isHighSurrogate() ? end - 1 : end;
}
} // namespace

QuestionText::QuestionText(const QString &question, QWidget *parent) : QPlainTextEdit(parent), _question(question)
{
    setObjectName(QStringLiteral("questionText"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    viewport()->setBackgroundRole(QPalette::Window);
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont large = font();
    large.setPixelSize(24);
    large.setBold(true);
    setFont(large);
    QTextOption centred = document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(centred);
    // A screen reader names the view by the question, as far as a name can carry it; the text itself is all
    // there to read.
    setAccessibleName(shown_text::shortened(question));

    if (question.size() <= measuredLength) {
        setPlainText(question);
        _added = question.size();
    } else {
        _addNextSlice();
    }
}

void QuestionText::_addNextSlice()
{
    QString slice;
    const qsizetype sliceEnd = qMin(_question.size(), _added + sliceLength);
    while (_added < sliceEnd) {
        const qsizetype end = paragraphEnd(_question, _added);
        if (_added > 0)
            slice += u'\n';
        slice += QStringView(_question).mid(_added, end - _added);
        _added = end;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(slice);
    if (!isComplete())
        QTimer::singleShot(0, this, &QuestionText::_addNextSlice);
}

void QuestionText::setMostHeight(int height)
{
    if (height == _mostHeight)
        return;
    _mostHeight = height;
    updateGeometry();
}

int QuestionText::heightForWidth(int width) const
{
    const int margins = 2 * int(document()->documentMargin()) + contentsMargins().top() + contentsMargins().bottom();
    const int lowest = fontMetrics().lineSpacing() + margins;
    if (_question.size() > measuredLength)
        return qMax(lowest, _mostHeight);
    const int room = qMax(1, width - 2 * int(document()->documentMargin()) - 8);
    const QRect needed =
        fontMetrics().boundingRect(QRect(0, 0, room, 1 << 24), Qt::TextWordWrap | Qt::AlignHCenter, _question);
    return qBound(lowest, needed.height() + margins + 4, qMax(lowest, _mostHeight));
}

QSize QuestionText::sizeHint() const
{
    const int width = qMax(200, QPlainTextEdit::sizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize QuestionText::minimumSizeHint() const
{
    return QSize(100, fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()));
}

void QuestionText::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(viewport());
        ui::theme::paintFocusRing(painter, QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 6);
    }
}
