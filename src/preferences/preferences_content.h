#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

// What the bytes of a preferences file hold, and the bytes that hold given entries. No file work here.
namespace preferences {

// Our keys in the file carry it; the store's keys do not show it.
inline constexpr QStringView keyPrefix = u"brainvale.";

struct PreferencesContent
{
    enum class Kind
    {
        Entries,  // a JSON object
        Nothing,  // no bytes but white space
        Unusable, // anything else: kept aside, never used
    };
    Kind kind = Kind::Nothing;
    QJsonObject ours;   // our entries, keys without the prefix
    QJsonObject others; // the entries of other programs, as they were
    QString problem;    // what is wrong, for Unusable
};

PreferencesContent parseContent(const QByteArray &bytes);

// One JSON object: our entries under the prefix, beside the entries of others; ours win where both have a key.
QByteArray serializeContent(const QJsonObject &ours, const QJsonObject &others);

} // namespace preferences
