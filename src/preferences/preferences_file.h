#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

namespace preferences {

// The file side of the preferences store: "preferences.json" in the application-support directory, one JSON
// object whose keys carry keyPrefix. Only ever used from the store's one save queue, so loads and saves run
// one at a time, in the order they were asked for. Blocking; never call it on the UI thread.
class PreferencesFile
{
public:
    static constexpr QStringView fileName = u"preferences.json";
    // The largest file that is read: the game's own is a few hundred bytes.
    static constexpr qint64 largestFileBytes = qint64(512) * 1024;

    explicit PreferencesFile(const QString &directory);

    struct Loaded
    {
        QJsonObject entries;    // our entries, keys without the prefix
        QString notice;         // a line for the console, or empty
        bool leftAlone = false; // the file could not be read: nothing of this run is saved over it
        QString unreadBecause;  // when left alone: the file and what the system said
    };

    // Reads the file. A missing or empty file gives no entries. Content that was read whole but is no JSON
    // object, anything that is not a plain file (a folder, a named pipe, a link to nothing) and a file larger
    // than largestFileBytes are moved aside (kept under a new name) and give no entries; the notice says so. A
    // file that cannot be read just now (no permission, locked, an I/O error) gives no entries and is left where
    // it is, untouched for the rest of the run. Entries without our prefix are remembered so that
    // saves keep them.
    Loaded load();

    // Rewrites the whole file, atomically: our entries under the prefix, and the entries of others as they
    // were loaded. With keepCopyFirst (a value that could not be used is about to be replaced), a copy of the
    // file as it stands is kept under a new name first; until that copy exists no save replaces the file.
    // Throws PlatformError when it cannot; the old file then stays as it was. Returns a line for the console,
    // or empty.
    QString save(const QJsonObject &entries, bool keepCopyFirst = false);

private:
    Loaded _setAside(const QString &problem);

    QString _directory;
    QString _path;
    QJsonObject _othersEntries;
    // An unusable file that could not be moved aside at load: it is moved before the first save replaces it.
    bool _unusableFileInPlace = false;
    // A copy of the file is to be kept before the next save replaces it.
    bool _copyBeforeSave = false;
};

} // namespace preferences
