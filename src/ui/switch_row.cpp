/*
 * Turns every way of operating the row into a request and leaves the position to the owner. A
 * click leaves the checked state alone, because nextCheckState() is empty, and emits
 * switchRequested with the opposite value. A direct toggle is undone first and then emitted as the
 * same request. Only setOn() makes a change last, by raising _ownerSetting around setChecked().
 * The accessible interface reads its state from the row and sends its actions through click(), so
 * it follows the same path.
 */
#include "ui/switch_row.h"

#include "ui/fonts.h"
#include "ui/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace ui {

namespace {
// A screen reader meets the row as a check box named by its title and described by its subtitle, with Press
// and Toggle actions that both ask for the other position, as a click does.
class SwitchRowAccessible : public QAccessibleWidget
{
public:
    explicit SwitchRowAccessible(SwitchRow *row) : QAccessibleWidget(row, QAccessible::CheckBox) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = row()->isOn();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return row()->title();
        if (t == QAccessible::Description)
            return row()->subtitle();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        // A disabled row refuses the base class's actions too, not just press and toggle.
        if (!row()->isEnabled())
            return;
        if (name == pressAction() || name == toggleAction())
            row()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // The constructor accepts nothing but a SwitchRow, so the static cast holds.
    SwitchRow *row() const { return static_cast<SwitchRow *>(widget()); }
};

// Qt offers this factory objects of other classes as well; null leaves them to the other
// factories.
QAccessibleInterface *switchRowAccessible(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<SwitchRow *>(object))
        return new SwitchRowAccessible(row);
    return nullptr;
}
} // namespace

SwitchRow::SwitchRow(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    // The static initialiser installs the factory once per process, with the first row built,
    // before a screen reader can ask for that row's interface.
    static const bool accessibleRow = (QAccessible::installFactory(switchRowAccessible), true);
    Q_UNUSED(accessibleRow);
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    // Hover repaints the row when the pointer enters or leaves, which the wash in paintEvent()
    // relies on.
    setAttribute(Qt::WA_Hover);
    // The checked state is still the old one here, so its negation is the position asked for: a
    // row that is off requests true.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT switchRequested(!isChecked()); });
    // toggle() flips the position without a click (Qt's own accessible Toggle calls it): the flip is taken
    // back at once and becomes a request like any other.
    connect(this, &QAbstractButton::toggled, this, &SwitchRow::_onToggled);
}

void SwitchRow::_onToggled(bool on)
{
    if (_ownerSetting)
        return;
    {
        // Without the blocker, setChecked() would emit toggled again and this slot would keep
        // calling itself. For a row that is off, toggle() arrives as on = true, the row goes
        // silently back to off, and switchRequested(true) follows.
        const QSignalBlocker quiet(this);
        setChecked(!on);
    }
    Q_EMIT switchRequested(on);
}

void SwitchRow::setSubtitle(const QString &subtitle)
{
    _subtitle = subtitle;
    setAccessibleDescription(subtitle);
    update();
}

void SwitchRow::setOn(bool on)
{
    // toggled is emitted inside setChecked(), so the flag has to be up before the call and may
    // drop right after it. Setting the position the row already has emits nothing.
    _ownerSetting = true;
    setChecked(on);
    _ownerSetting = false;
    update();
}

QSize SwitchRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Two text lines plus 28 pixels of spacing, but at least 64: a line height of 17 gives 62 and
    // so 64, a line height of 20 gives 68.
    return {320, qMax(64, metrics.height() * 2 + 28)};
}

void SwitchRow::nextCheckState()
{
    // The owner decides the position.
}

void SwitchRow::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter work as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // Auto-repeats miss this branch, so holding the key down sends one request.
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SwitchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &p = palette();
    // A light wash of the highlight colour, so the texts keep their contrast while hovered.
    if (underMouse() || isDown())
        painter.fillRect(rect(), theme::colour(theme::Role::HoverWash));

    const int trackWidth = 44, trackHeight = 24, margin = 20;
    // In a row of 320 by 64 the track starts at x = 256, y = 20, and the texts get 256 - 16 - 20 =
    // 220 pixels before they are elided.
    QRectF track(width() - margin - trackWidth, (height() - trackHeight) / 2.0, trackWidth, trackHeight);

    const QFont titleFont = theme::font(theme::TextStyle::SwitchTitle, font());
    QFont subtitleFont = font();
    const QFontMetrics titleMetrics(titleFont), subtitleMetrics(subtitleFont);
    const int textLeft = margin;
    const int textWidth = int(track.left()) - 16 - textLeft;
    // An empty subtitle still takes up its line, so the title stays at the same height with or
    // without one.
    const int blockHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - blockHeight) / 2;

    painter.setFont(titleFont);
    painter.setPen(p.color(QPalette::WindowText));
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(theme::colour(theme::Role::SecondaryText));
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(_subtitle, Qt::ElideRight, textWidth));

    const bool on = isChecked();
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? p.color(QPalette::Highlight) : p.color(QPalette::Mid));
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const qreal knob = trackHeight - 6;
    // The knob is 18 wide and keeps 3 pixels from the track's edge: with the track from 256 to 300
    // it starts at 259 when off and at 279 when on.
    const qreal knobX = on ? track.right() - 3 - knob : track.left() + 3;
    painter.setBrush(on ? p.color(QPalette::HighlightedText) : p.color(QPalette::Base));
    painter.drawEllipse(QRectF(knobX, track.top() + 3, knob, knob));

    if (hasFocus())
        theme::paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 6);
}

} // namespace ui
