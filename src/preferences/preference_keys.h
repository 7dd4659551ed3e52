#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Every preference the game keeps, with the value that stands for it while nothing usable is stored.
namespace preferences {

template <typename T>
struct PreferenceKey
{
    QStringView name;
    T defaultValue;

    QString key() const { return name.toString(); }
};

inline constexpr PreferenceKey<bool> darkMode{u"darkMode", false};
inline constexpr PreferenceKey<qint64> singleScore{u"singleScore", 0};
// A single-player point on its way: the question about to be stored as completed, and the score it raises.
inline constexpr PreferenceKey<qint64> pendingPointQuestion{u"pendingPointQuestion", 0};
inline constexpr PreferenceKey<qint64> pendingPointBase{u"pendingPointBase", 0};

} // namespace preferences
