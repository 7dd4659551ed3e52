#include "preferences/preferences_file.h"

#include "platform/errors.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace preferences {

namespace {

enum class ContentKind
{
    Entries, // a JSON object
    Nothing, // empty, or JSON that is not an object
    Unusable,
};

struct Content
{
    ContentKind kind;
    QJsonObject object;
    QString problem;
};

Content parseContent(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return {ContentKind::Nothing, {}, {}};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return {ContentKind::Entries, document.object(), {}};
        return {ContentKind::Nothing, {}, {}};
    }
    // Qt's parser takes only an object or an array at the top, yet a lone value ("42", "null") is valid JSON
    // too: that is JSON that is not an object, not a broken file.
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped.append('[').append(bytes).append(']');
    QJsonParseError wrappedError;
    const QJsonDocument asArray = QJsonDocument::fromJson(wrapped, &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && asArray.array().size() == 1)
        return {ContentKind::Nothing, {}, {}};
    return {ContentKind::Unusable,
            {},
            QStringLiteral("not valid JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
}

} // namespace

PreferencesFile::PreferencesFile(const QString &directory) : _directory(directory), _path(directory + u'/' + fileName)
{}

PreferencesFile::Loaded PreferencesFile::load()
{
    _othersEntries = {};
    _unusableFileInPlace = false;

    QFile file(_path);
    QByteArray bytes;
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(_path))
            return {};
        problem = file.errorString();
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        file.close();
    }

    const Content content = problem.isEmpty() ? parseContent(bytes) : Content{ContentKind::Unusable, {}, problem};
    Loaded loaded;
    switch (content.kind) {
    case ContentKind::Entries:
        for (auto it = content.object.begin(); it != content.object.end(); ++it) {
            if (it.key().startsWith(keyPrefix))
                loaded.entries.insert(it.key().mid(keyPrefix.size()), it.value());
            else
                _othersEntries.insert(it.key(), it.value());
        }
        break;
    case ContentKind::Nothing:
        break;
    case ContentKind::Unusable: {
        // Without this the game could never start with a theme again: keep the file under a new name and
        // start afresh.
        const QString shownPath = QDir::toNativeSeparators(_path);
        try {
            const QString keptAs = platform::files::moveAsideNow(_path);
            loaded.notice = QStringLiteral("The preferences file \"%1\" could not be used (%2); it was kept as \"%3\" "
                                           "and the game starts with no stored preferences.")
                                .arg(shownPath, content.problem, QDir::toNativeSeparators(keptAs));
        } catch (const platform::PlatformError &e) {
            _unusableFileInPlace = true;
            loaded.notice = QStringLiteral("The preferences file \"%1\" could not be used (%2) nor kept aside (%3); "
                                           "the game starts with no stored preferences.")
                                .arg(shownPath, content.problem, e.text());
        }
        break;
    }
    }
    return loaded;
}

QString PreferencesFile::save(const QJsonObject &entries)
{
    QString notice;
    if (_unusableFileInPlace) {
        // Never overwrite a file we could not read: it may be the only copy of something.
        if (QFileInfo::exists(_path) || QFileInfo(_path).isSymLink()) {
            const QString keptAs = platform::files::moveAsideNow(_path);
            notice = QStringLiteral("The unusable preferences file \"%1\" was kept as \"%2\".")
                         .arg(QDir::toNativeSeparators(_path), QDir::toNativeSeparators(keptAs));
        }
        _unusableFileInPlace = false;
    }
    if (!QDir().mkpath(_directory))
        throw platform::PlatformError(
            QStringLiteral("Cannot create the directory \"%1\"").arg(QDir::toNativeSeparators(_directory)));

    QJsonObject all = _othersEntries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        all.insert(keyPrefix + it.key(), it.value());
    platform::files::writeWholeFileNow(_path, QJsonDocument(all).toJson(QJsonDocument::Indented));
    return notice;
}

} // namespace preferences
