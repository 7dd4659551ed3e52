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
constexpr qsizetype paragraphLength = 2000;
// What one step of the UI thread adds.
constexpr qsizetype sliceLength = 64 * 1024;

QStringList paragraphsOf(const QString &text)
{
    if (text.size() <= measuredLength)
        return {text};
    QStringList paragraphs;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = qMin(text.size(), start + paragraphLength);
        if (end < text.size()) {
            const qsizetype blank = text.lastIndexOf(u' ', end - 1);
            if (blank > start)
                end = blank + 1;
            else if (text.at(end - 1).isHighSurrogate())
                --end; // never half a character
        }
        paragraphs.append(text.mid(start, end - start));
        start = end;
    }
    return paragraphs;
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

    _pending = paragraphsOf(question);
    if (question.size() <= sliceLength) {
        setPlainText(_pending.join(u'\n'));
        _pending.clear();
    } else {
        _addNextSlice();
    }
}

void QuestionText::_addNextSlice()
{
    QString slice;
    while (!_pending.isEmpty() && slice.size() < sliceLength) {
        if (!slice.isEmpty() || !document()->isEmpty())
            slice += u'\n';
        slice += _pending.takeFirst();
    }
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(slice);
    if (!_pending.isEmpty())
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
