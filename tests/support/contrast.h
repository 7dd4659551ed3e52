#pragma once

// What the tests measure colours by: WCAG's contrast ratio.

#include <QColor>

#include <algorithm>
#include <cmath>

namespace testsupport {

inline double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// WCAG's contrast ratio of two opaque colours, from 1 to 21.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour with alpha laid over an opaque background.
inline QColor blend(const QColor &over, const QColor &background)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + background.redF() * (1 - a)),
                            float(over.greenF() * a + background.greenF() * (1 - a)),
                            float(over.blueF() * a + background.blueF() * (1 - a)));
}

} // namespace testsupport
