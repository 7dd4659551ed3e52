#include "preferences/preferences_file.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "preferences/preferences_content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace preferences {

PreferencesFile::PreferencesFile(const QString &directory) : _directory(directory), _path(directory + u'/' + fileName)
{}

PreferencesFile::Loaded PreferencesFile::load()
{
    _othersEntries = {};
    _unusableFileInPlace = false;

    const QFileInfo info(_path);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString shownPath = QDir::toNativeSeparators(_path);
    // Only a plain file of a sane size is read: a named pipe would block the read, a folder or a link to nothing
    // is nobody's preferences, and a huge file would cost its size in memory at every save. Such a file is no
    // preferences file the game wrote: it is set aside like any content the game cannot use.
    if (!info.isFile())
        return _setAside(QStringLiteral("it is not a plain file"));
    if (info.size() > largestFileBytes)
        return _setAside(QStringLiteral("it is larger than %1 KiB").arg(largestFileBytes / 1024));
    QFile file(_path);
    QByteArray bytes;
    QString problem;
    if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else {
        bytes = file.read(largestFileBytes + 1);
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        // Windows cannot move a file aside while it is open.
        file.close();
    }
    if (problem.isEmpty() && bytes.size() > largestFileBytes)
        return _setAside(QStringLiteral("it is larger than %1 KiB").arg(largestFileBytes / 1024));
    if (!problem.isEmpty()) {
        // What could not be read may be perfectly good: it stays as it is, and this run saves nothing over it.
        Loaded unread;
        unread.leftAlone = true;
        unread.unreadBecause = QStringLiteral("%1: %2").arg(fileName, problem);
        unread.notice = QStringLiteral("The preferences file \"%1\" cannot be read just now (%2); the game starts "
                                       "with no stored preferences and saves none over that file in this run.")
                            .arg(shownPath, problem);
        return unread;
    }

    const PreferencesContent content = parseContent(bytes);
    Loaded loaded;
    switch (content.kind) {
    case PreferencesContent::Kind::Entries:
        loaded.entries = content.ours;
        _othersEntries = content.others;
        break;
    case PreferencesContent::Kind::Nothing:
        break;
    case PreferencesContent::Kind::Unusable:
        return _setAside(content.problem);
    }
    return loaded;
}

// Without this the game could never start with a theme again: the file is kept under a new name and the game
// starts afresh.
PreferencesFile::Loaded PreferencesFile::_setAside(const QString &problem)
{
    const QString shownPath = QDir::toNativeSeparators(_path);
    Loaded loaded;
    try {
        const QString keptAs = platform::files::moveAsideNow(_path);
        loaded.notice = QStringLiteral("The preferences file \"%1\" could not be used (%2); it was kept as \"%3\" "
                                       "and the game starts with no stored preferences.")
                            .arg(shownPath, problem, QDir::toNativeSeparators(keptAs));
    } catch (const platform::PlatformError &e) {
        _unusableFileInPlace = true;
        loaded.notice = QStringLiteral("The preferences file \"%1\" could not be used (%2) nor kept aside (%3); "
                                       "the game starts with no stored preferences.")
                            .arg(shownPath, problem, e.text());
    }
    return loaded;
}

QString PreferencesFile::save(const QJsonObject &entries, bool keepCopyFirst)
{
    QString notice;
    _copyBeforeSave = _copyBeforeSave || keepCopyFirst;
    if (_copyBeforeSave && !_unusableFileInPlace) {
        if (QFileInfo::exists(_path)) {
            const QString keptAs = platform::files::copyAsideNow(_path);
            notice = QStringLiteral("A copy of the preferences file, with the value the game could not use, was kept "
                                    "as \"%1\".")
                         .arg(QDir::toNativeSeparators(keptAs));
        }
        _copyBeforeSave = false;
    }
    if (_unusableFileInPlace) {
        // Never overwrite a file we could not read: it may be the only copy of something.
        if (QFileInfo::exists(_path) || QFileInfo(_path).isSymLink()) {
            const QString keptAs = platform::files::moveAsideNow(_path);
            notice = QStringLiteral("The unusable preferences file \"%1\" was kept as \"%2\".")
                         .arg(QDir::toNativeSeparators(_path), QDir::toNativeSeparators(keptAs));
        }
        _unusableFileInPlace = false;
    }
    platform::files::createDirectoriesNow(_directory);

    platform::files::writeWholeFileNow(_path, serializeContent(entries, _othersEntries));
    return notice;
}

} // namespace preferences
