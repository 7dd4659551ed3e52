#include "ui/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace ui::theme {

namespace {

// Every role of every group set explicitly, so nothing is left for the platform theme to fill in and a
// change of the system's colours cannot reach into ours.
QPalette resolvedCopy(const QPalette &source)
{
    QPalette palette;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role == QPalette::NoRole)
                continue;
            palette.setBrush(group, role, source.brush(group, role));
        }
    }
    return palette;
}

QStyle *fusion()
{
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
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
}

} // namespace ui::theme
