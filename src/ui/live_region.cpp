#include "ui/live_region.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>

namespace ui {

namespace {
const char liveRegionProperty[] = "brainvaleLiveRegion";
const char pendingProperty[] = "brainvalePendingAnnouncement";

class LiveRegionAccessible : public QAccessibleWidget
{
public:
    explicit LiveRegionAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *liveRegionAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(liveRegionProperty).toBool())
        return new LiveRegionAccessible(widget);
    return nullptr;
}

struct Recorded
{
    bool recording = false;
    QList<std::pair<const QWidget *, QString>> announcements;
};

Recorded &recorded()
{
    static Recorded forTests;
    return forTests;
}

void send(QWidget *liveRegion, const QString &text)
{
    // A screen reader speaks an alert when it shows; the line stays on screen, only its announcement
    // is sent again.
    QAccessibleEvent shown(liveRegion, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    if (recorded().recording)
        recorded().announcements.append({liveRegion, text});
}

// A line that changed while its screen was covered (the score, counted while the question screen closes) is
// announced when its screen shows again, so that it is heard at all.
class AnnounceWhenShown : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *line = static_cast<QWidget *>(watched);
            const QString pending = line->property(pendingProperty).toString();
            line->setProperty(pendingProperty, QVariant());
            if (!pending.isEmpty() && pending == line->accessibleName())
                send(line, pending);
        }
        return false;
    }
};
} // namespace

void makeLiveRegion(QLabel *label)
{
    static const bool installed = (QAccessible::installFactory(liveRegionAccessible), true);
    Q_UNUSED(installed);
    label->setProperty(liveRegionProperty, true);
    label->installEventFilter(new AnnounceWhenShown(label));
}

void announce(QWidget *liveRegion, const QString &text)
{
    liveRegion->setAccessibleName(text);
    liveRegion->setProperty(pendingProperty, QVariant());
    if (text.isEmpty())
        return;
    if (!liveRegion->isVisible()) {
        liveRegion->setProperty(pendingProperty, text);
        return;
    }
    send(liveRegion, text);
}

QList<std::pair<const QWidget *, QString>> takeAnnouncementsForTesting()
{
    recorded().recording = true;
    return std::exchange(recorded().announcements, {});
}

} // namespace ui
