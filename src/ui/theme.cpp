/*
 * Switches the application between a light and a dark palette on the Fusion style and supplies the
 * colours for roles that QPalette lacks. apply() records the choice, sets style and palette, and
 * then has each registered keeper put its widget's text colour right again. Keepers are created by
 * setTextRole(), live as children of their widgets and enter themselves in a shared set. Both
 * palettes are built with explicit brushes for their groups and roles. The shared set and the dark
 * flag are plain globals without locking, so all of this belongs on the UI thread.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace ui::theme {

namespace {

// Every role of every group set explicitly, so nothing is left for the platform theme to fill in and a
// change of the system's colours cannot reach into ours.
QPalette resolvedCopy(const QPalette &source)
{
    // Setting each brush marks it as explicitly set; a plain copy of the source would carry over
    // its marks, with unset roles still open to outside colours.
    QPalette palette;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            // NoRole sits among the numbered roles but stands for no colour.
            if (role == QPalette::NoRole)
                continue;
            palette.setBrush(group, role, source.brush(group, role));
        }
    }
    return palette;
}

// The theme last applied; light until the first apply().
bool darkApplied = false;

// Keeps a widget's text colour in its role. apply() tells every keeper of a switch itself: a widget of a
// covered or hidden screen does not always hear of a new application palette, and the theme's own switch is the
// one moment its colours change.
class TextRoleKeeper : public QObject
{
public:
    // The widget is the parent, so the keeper is deleted with it and setTextRole() can find it
    // among the children.
    TextRoleKeeper(QWidget *widget, Role role) : QObject(widget), _widget(widget), _role(role)
    {
        all().insert(this);
        reapply();
    }
    ~TextRoleKeeper() override { all().remove(this); }

    static QSet<TextRoleKeeper *> &all()
    {
        // The set is never freed, so a keeper destroyed late in shutdown can still remove itself.
        static auto *keepers = new QSet<TextRoleKeeper *>; // UI thread only
        return *keepers;
    }

    void setRole(Role role)
    {
        _role = role;
        reapply();
    }

    void reapply()
    {
        if (!_widget)
            return;
        const QColor wanted = colour(_role);
        QPalette palette = _widget->palette();
        bool same = true;
        // All three groups must match, since the role's colour also holds while the widget is
        // inactive or disabled. If they do, returning early spares the widget a needless palette
        // change.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            same = same && palette.color(group, QPalette::WindowText) == wanted;
        if (same)
            return;
        // Without a group argument setColor() covers all groups; the widget's other colours stay
        // as they were read.
        palette.setColor(QPalette::WindowText, wanted);
        _widget->setPalette(palette);
    }

private:
    QPointer<QWidget> _widget;
    Role _role;
};

QStyle *fusion()
{
    // Serves only as a source for the standard palette. apply() sets the application's style by
    // name, so this instance is never handed to QApplication, which would take ownership of it.
    static QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

} // namespace

QPalette lightPalette()
{
    return resolvedCopy(fusion()->standardPalette());
}

QPalette darkPalette()
{
    struct RoleColours
    {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    };
    // The first colour serves the active and inactive groups, the second the disabled one: window
    // text is e8eaed, and 7c8086 when disabled. Accent exists only from Qt 6.6 on.
    const RoleColours colours[] = {
        {QPalette::Window, QColor(0x1f, 0x21, 0x24), QColor(0x1f, 0x21, 0x24)},
        {QPalette::WindowText, QColor(0xe8, 0xea, 0xed), QColor(0x7c, 0x80, 0x86)},
        {QPalette::Base, QColor(0x17, 0x18, 0x1b), QColor(0x1c, 0x1d, 0x20)},
        {QPalette::AlternateBase, QColor(0x28, 0x2a, 0x2e), QColor(0x24, 0x26, 0x29)},
        {QPalette::ToolTipBase, QColor(0x2d, 0x30, 0x34), QColor(0x2d, 0x30, 0x34)},
        {QPalette::ToolTipText, QColor(0xe8, 0xea, 0xed), QColor(0x7c, 0x80, 0x86)},
        {QPalette::PlaceholderText, QColor(0x8e, 0x92, 0x98), QColor(0x5f, 0x63, 0x68)},
        {QPalette::Text, QColor(0xe8, 0xea, 0xed), QColor(0x7c, 0x80, 0x86)},
        {QPalette::Button, QColor(0x2d, 0x30, 0x34), QColor(0x26, 0x28, 0x2b)},
        {QPalette::ButtonText, QColor(0xe8, 0xea, 0xed), QColor(0x7c, 0x80, 0x86)},
        {QPalette::BrightText, QColor(0xff, 0x8a, 0x80), QColor(0xff, 0x8a, 0x80)},
        {QPalette::Light, QColor(0x45, 0x48, 0x4d), QColor(0x3a, 0x3c, 0x40)},
        {QPalette::Midlight, QColor(0x38, 0x3b, 0x3f), QColor(0x30, 0x32, 0x36)},
        {QPalette::Mid, QColor(0x5f, 0x63, 0x68), QColor(0x45, 0x48, 0x4c)},
        {QPalette::Dark, QColor(0x12, 0x13, 0x15), QColor(0x12, 0x13, 0x15)},
        {QPalette::Shadow, QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00)},
        {QPalette::Highlight, QColor(0x4c, 0x8b, 0xf5), QColor(0x3c, 0x43, 0x4f)},
        {QPalette::HighlightedText, QColor(0xff, 0xff, 0xff), QColor(0xa0, 0xa4, 0xaa)},
        {QPalette::Link, QColor(0x8a, 0xb4, 0xf8), QColor(0x5f, 0x6f, 0x8a)},
        {QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9), QColor(0x6f, 0x5f, 0x8a)},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        {QPalette::Accent, QColor(0x4c, 0x8b, 0xf5), QColor(0x3c, 0x43, 0x4f)},
#endif
    };
    // Starting from the full light palette keeps a role explicitly set even if the table has no
    // entry for it.
    QPalette palette = lightPalette();
    for (const RoleColours &c : colours) {
        palette.setColor(QPalette::Active, c.role, c.active);
        palette.setColor(QPalette::Inactive, c.role, c.active);
        palette.setColor(QPalette::Disabled, c.role, c.disabled);
    }
    return palette;
}

void apply(bool dark)
{
    // Set before the palette changes, so code that reacts to the change already gets the new
    // answer from isDark().
    darkApplied = dark;
    // The style comes before the palette, because a new style can bring its own standard palette.
    // If Fusion is already in use, setting it again would only repolish the widgets.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    // The loop walks the live set, so nothing that reacts to a palette change may create or delete
    // a keeper meanwhile.
    for (TextRoleKeeper *keeper : std::as_const(TextRoleKeeper::all()))
        keeper->reapply();
}

bool isDark()
{
    return darkApplied;
}

QColor colour(Role role, bool dark)
{
    // With no default branch, a compiler that checks enum switches can report a role added without
    // a colour. A value that matches no case yields an invalid colour.
    switch (role) {
    case Role::SecondaryText:
        return dark ? QColor(0x9a, 0xa0, 0xa6) : QColor(0x5f, 0x63, 0x68);
    case Role::TurnLine:
        return dark ? QColor(0x64, 0xb5, 0xf6) : QColor(0x15, 0x65, 0xc0);
    case Role::Correct:
        return dark ? QColor(0x81, 0xc7, 0x84) : QColor(0x1b, 0x5e, 0x20);
    case Role::Incorrect:
        return dark ? QColor(0xef, 0x9a, 0x9a) : QColor(0xc6, 0x28, 0x28);
    case Role::RaisedFill:
    case Role::Selection:
        return dark ? QColor(0x1a, 0x5f, 0xb4) : QColor(0x15, 0x65, 0xc0);
    case Role::RaisedFillHover:
        return dark ? QColor(0x1c, 0x71, 0xd8) : QColor(0x19, 0x76, 0xd2);
    case Role::RaisedFillPressed:
        return dark ? QColor(0x15, 0x4c, 0x90) : QColor(0x0d, 0x47, 0xa1);
    case Role::RaisedText:
        return QColor(0xff, 0xff, 0xff);
    case Role::ButtonShadow:
        return QColor(0, 0, 0, 60);
    // Two roles that share their colours today, each free to change on its own.
    case Role::TextButtonInk: // NOLINT(bugprone-branch-clone)
        return dark ? QColor(0x8a, 0xb4, 0xf8) : QColor(0x15, 0x65, 0xc0);
    case Role::FocusRing:
        return dark ? QColor(0x8a, 0xb4, 0xf8) : QColor(0x15, 0x65, 0xc0);
    case Role::TitleBand:
        return dark ? QColor(0x27, 0x29, 0x2d) : QColor(0xe1, 0xe1, 0xe1);
    case Role::DialogCard:
        return dark ? QColor(0x2b, 0x2e, 0x32) : QColor(0xff, 0xff, 0xff);
    case Role::Scrim:
        return QColor(0, 0, 0, 128);
    case Role::HoverWash:
        // The alpha of 0x18 is 24 of 255, about 9 percent, so the row beneath shows through.
        return dark ? QColor(0x4c, 0x8b, 0xf5, 0x18) : QColor(0x30, 0x8c, 0xc6, 0x18);
    case Role::SelectionInactive:
        return dark ? QColor(0x3a, 0x44, 0x52) : QColor(0xc5, 0xd5, 0xea);
    case Role::ListFocusRing:
        return dark ? QColor(0xe8, 0xea, 0xed) : QColor(0x15, 0x65, 0xc0);
    case Role::RowBandEven:
        // Both bands are the same grey in either theme, at half and quarter opacity, so they take
        // their tone from the background.
        return QColor::fromRgbF(169 / 255.f, 169 / 255.f, 169 / 255.f, 0.5f);
    case Role::RowBandOdd:
        return QColor::fromRgbF(169 / 255.f, 169 / 255.f, 169 / 255.f, 0.25f);
    }
    return {};
}

void setTextRole(QWidget *widget, Role role)
{
    for (QObject *child : widget->children()) {
        // The keeper class has no Q_OBJECT macro, so qobject_cast cannot pick it out. Reusing the
        // keeper found here holds a widget to one role; two keepers would each set their own
        // colour in turn, in the set's arbitrary order.
        if (auto *keeper = dynamic_cast<TextRoleKeeper *>(child)) {
            keeper->setRole(role);
            return;
        }
    }
    new TextRoleKeeper(widget, role);
}

void paintFocusRing(QPainter &painter, const QRectF &shape, qreal radius, const QColor &ring)
{
    // An invalid ring colour means the theme's own focus colour.
    QPen pen(ring.isValid() ? ring : colour(Role::FocusRing));
    pen.setWidthF(2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on the shape and reaches 1 pixel beyond it, so callers inset the
    // shape: SwitchRow's inset of 2 leaves 1 pixel free at the edge.
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

} // namespace ui::theme
