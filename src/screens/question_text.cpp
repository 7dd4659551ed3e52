#include "screens/question_text.h"

#include "platform/background.h"
#include "platform/detached.h"
#include "screens/shown_text.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// A question this short is one paragraph, measured to fit its height; a longer one takes the most height there
// is, and is broken at blanks into paragraphs short enough to be laid out within a frame.
constexpr qsizetype measuredLength = 4000;
constexpr qsizetype paragraphLength = 1000;
// What shows at once, while the whole of a longer question is made ready.
constexpr qsizetype firstPartLength = qsizetype(4) * 1024;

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

// The question's first length characters or so, as paragraphs separated by line breaks.
QString paragraphsOf(const QString &text, qsizetype length)
{
    qsizetype start = 0;
    QString paragraphs;
    const qsizetype stop = qMin(text.size(), length);
    paragraphs.reserve(stop + stop / paragraphLength + 2);
    while (start < stop) {
        const qsizetype end = paragraphEnd(text, start);
        if (!paragraphs.isEmpty())
            paragraphs += u'\n';
        paragraphs += QStringView(text).mid(start, end - start);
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
    // The question is the screen's heading, not a field: no caret blinks in it (the keyboard still selects).
    setCursorWidth(0);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    viewport()->setBackgroundRole(QPalette::Window);
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui::theme::setTextStyle(this, ui::theme::TextStyle::Question);
    QTextOption centred = document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(centred);
    // A screen reader names the view by the question, as far as a name can carry it; the text itself is all
    // there to read.
    setAccessibleName(shown_text::shortened(question));

    if (question.size() <= measuredLength) {
        setPlainText(question);
        _complete = true;
        return;
    }
    // Its first part at once; the whole of it is made into a document off the UI thread and shown when ready.
    setPlainText(paragraphsOf(question, firstPartLength));
    platform::startDetached(fillWhole(this));
}

QCoro::Task<void> QuestionText::fillWhole(QPointer<QuestionText> view)
{
    auto job = [question = view->_question]() {
        auto *whole = new QTextDocument;
        QTextCursor(whole).insertText(paragraphsOf(question, question.size()));
        whole->moveToThread(QCoreApplication::instance()->thread());
        return whole;
    };
    QTextDocument *whole = co_await platform::runInBackground(platform::fileWorkPool(), std::move(job));
    if (!view) {
        delete whole;
        co_return;
    }
    view->_show(whole);
}

void QuestionText::_show(QTextDocument *whole)
{
    whole->setParent(this);
    whole->setDefaultFont(document()->defaultFont());
    whole->setDefaultTextOption(document()->defaultTextOption());
    whole->setDocumentMargin(document()->documentMargin());
    whole->setDocumentLayout(new QPlainTextDocumentLayout(whole));
    // The document of the first part is the view's own, and goes with the change.
    const int scrolled = verticalScrollBar()->value();
    setDocument(whole);
    verticalScrollBar()->setValue(scrolled);
    _complete = true;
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

void QuestionText::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void QuestionText::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The ring goes with the focus, so that only the control that holds it wears one.
    viewport()->update();
}

void QuestionText::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(viewport());
        ui::theme::paintFocusRing(painter, QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 6);
    }
}
