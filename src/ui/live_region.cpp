#include "ui/live_region.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace ui {

namespace {
const char liveRegionProperty[] = "brainvaleLiveRegion";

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
} // namespace

void makeLiveRegion(QLabel *label)
{
    static const bool installed = (QAccessible::installFactory(liveRegionAccessible), true);
    Q_UNUSED(installed);
    label->setProperty(liveRegionProperty, true);
}

void announce(QWidget *liveRegion, const QString &text)
{
    liveRegion->setAccessibleName(text);
    if (text.isEmpty() || !liveRegion->isVisible())
        return;
    // A screen reader speaks an alert when it shows; the line stays on screen, only its announcement
    // is sent again.
    QAccessibleEvent shown(liveRegion, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace ui
