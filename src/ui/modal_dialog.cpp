#include "ui/modal_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoroFuture>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace ui {

namespace {
// The control a closed card gives the focus back to, until it has it or another card has taken it over.
QPointer<QWidget> &focusAwaitingReturn()
{
    static QPointer<QWidget> control;
    return control;
}

// The dialog's card: rounded, lifted a shade above the window in either theme, with a hairline edge.
class DialogCard : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(theme::colour(theme::Role::DialogCard));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // The card holds the focus until the player picks a control: the ring says where it is.
        if (hasFocus())
            theme::paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
    }
};

// A screen reader meets the card as a modal dialog named by its title.
class DialogCardAccessible : public QAccessibleWidget
{
public:
    explicit DialogCardAccessible(QWidget *card) : QAccessibleWidget(card, QAccessible::Dialog) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }
};

QAccessibleInterface *dialogCardAccessible(const QString &, QObject *object)
{
    if (auto *card = dynamic_cast<DialogCard *>(object))
        return new DialogCardAccessible(card);
    return nullptr;
}

ModalDialog *openDialogIn(const QWidget *window)
{
    for (auto *dialog : window->findChildren<ModalDialog *>(QString(), Qt::FindDirectChildrenOnly))
        if (!dialog->isFinished())
            return dialog;
    return nullptr;
}
} // namespace

QCoro::Task<std::optional<QString>> ModalDialog::open(QWidget *host, QString title, QWidget *content,
                                                      QList<DialogAction> actions)
{
    // One card at a time: a second request while one is open yields nothing and shows nothing.
    if (openDialogIn(host->window())) {
        delete content;
        co_return std::nullopt;
    }
    auto *dialog = new ModalDialog(host->window(), title, content, actions);
    const QFuture<std::optional<QString>> future = dialog->_result.future();
    co_return co_await future;
}

ModalDialog::ModalDialog(QWidget *window, const QString &title, QWidget *content, const QList<DialogAction> &actions)
    : QWidget(window), _title(title), _card(new DialogCard(this))
{
    static const bool accessibleCard = (QAccessible::installFactory(dialogCardAccessible), true);
    Q_UNUSED(accessibleCard);
    setObjectName(QStringLiteral("modalDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    _result.start();

    _card->setObjectName(QStringLiteral("dialogCard"));
    _card->setFocusPolicy(Qt::ClickFocus);
    _card->setAccessibleName(title);

    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(24, 22, 16, 12);
    column->setSpacing(16);

    auto *heading = new QLabel(title, _card);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setTextFormat(Qt::PlainText);
    theme::setTextStyle(heading, theme::TextStyle::DialogHeading);
    column->addWidget(heading);

    if (content) {
        content->setParent(_card);
        auto *inset = new QHBoxLayout;
        inset->setContentsMargins(0, 0, 8, 0);
        inset->addWidget(content);
        column->addLayout(inset);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    for (const DialogAction &action : actions) {
        auto *button = new TextButton(action.text, _card);
        button->setObjectName(QStringLiteral("dialogAction"));
        const QString result = action.result;
        connect(button, &QPushButton::clicked, this, [this, result] { finish(result); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { finish(std::nullopt); });

    _focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { _keepFocusInside(now); });
    window->installEventFilter(this);

    // Everything behind the card is inert while it is up: a disabled widget takes no click, no key and no
    // screen reader's action, and cannot take the focus from the card. The focus leaves for the card without
    // stopping anywhere on the way (Qt would pass it on from a control as it is disabled). A card that follows
    // another at once (the second name prompt) gives the focus back where the first one would have.
    _returnFocus = QApplication::focusWidget();
    if (!_returnFocus)
        _returnFocus = focusAwaitingReturn();
    focusAwaitingReturn() = nullptr;
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    for (QObject *child : window->children()) {
        auto *behind = qobject_cast<QWidget *>(child);
        if (!behind || behind == this || behind->isWindow() || !behind->isEnabled())
            continue;
        behind->setEnabled(false);
        _madeInert.append(behind);
    }

    setGeometry(window->rect());
    _placeCard();
    show();
    raise();
    // Nothing inside takes the focus by itself: the card holds it until the player picks a control.
    _card->setFocus(Qt::OtherFocusReason);
}

ModalDialog::~ModalDialog()
{
    // The card's controls are deleted after this body, and a control losing the focus then must not reach a
    // dialog that is already gone.
    disconnect(_focusWatch);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    _restoreBehind();
    if (!_finished) {
        _result.addResult(std::optional<QString>());
        _result.finish();
    }
}

void ModalDialog::finish(const std::optional<QString> &result)
{
    if (_finished)
        return;
    _finished = true;
    _result.addResult(result);
    _result.finish();
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    hide();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    _restoreBehind();
    deleteLater();
}

void ModalDialog::_restoreBehind()
{
    for (const QPointer<QWidget> &behind : std::as_const(_madeInert))
        if (behind)
            behind->setEnabled(true);
    _madeInert.clear();
    // Given back once the step that awaited this card has gone on: when it opens another card at once, the
    // focus goes straight to that one instead of passing the control behind.
    focusAwaitingReturn() = _returnFocus;
    QTimer::singleShot(0, qApp, [] {
        const QPointer<QWidget> target = std::exchange(focusAwaitingReturn(), nullptr);
        if (target && !QApplication::focusWidget() && target->isVisible() && target->isEnabled())
            target->setFocus(Qt::OtherFocusReason);
    });
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _placeCard();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    if (!_card->geometry().contains(event->position().toPoint()))
        finish(std::nullopt);
    event->accept();
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::colour(theme::Role::Scrim));
}

bool ModalDialog::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go round the card's controls only.
    QList<QWidget *> chain;
    for (QWidget *w : _card->findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalDialog::_keepFocusInside(QWidget *now)
{
    if (_finished || !now || now == _card || _card->isAncestorOf(now))
        return;
    // The focus is never pulled away from another card.
    for (QWidget *w = now; w; w = w->parentWidget())
        if (qobject_cast<ModalDialog *>(w))
            return;
    if (now->window() != window())
        return;
    _card->setFocus(Qt::OtherFocusReason);
}

void ModalDialog::_placeCard()
{
    const int width = qMin(460, qMax(280, this->width() - 48));
    _card->setFixedWidth(width);
    _card->adjustSize();
    const QSize size = _card->sizeHint().expandedTo(QSize(width, 0));
    _card->setGeometry(QRect(QPoint((this->width() - width) / 2, (this->height() - size.height()) / 2), size));
}

} // namespace ui
