#include "preferences/preferences_content.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace preferences {

PreferencesContent parseContent(const QByteArray &bytes)
{
    PreferencesContent content;
    if (bytes.trimmed().isEmpty())
        return content;
    content.kind = PreferencesContent::Kind::Unusable;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        content.problem = QStringLiteral("not valid JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset);
        return content;
    }
    // Anything but an object (an array, a lone value) holds none of our entries, and the next save would
    // replace it: it is kept like a broken file.
    if (!document.isObject()) {
        content.problem = QStringLiteral("JSON that is not an object");
        return content;
    }
    content.kind = PreferencesContent::Kind::Entries;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().startsWith(keyPrefix))
            content.ours.insert(it.key().mid(keyPrefix.size()), it.value());
        else
            content.others.insert(it.key(), it.value());
    }
    return content;
}

QByteArray serializeContent(const QJsonObject &ours, const QJsonObject &others)
{
    QJsonObject all = others;
    for (auto it = ours.begin(); it != ours.end(); ++it)
        all.insert(keyPrefix.toString() + it.key(), it.value());
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

} // namespace preferences
