#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The longest path the application-support directory may have (Windows' MAX_PATH).
inline constexpr qsizetype maxAppSupportPathLength = 260;

// One level of the directory's name, made safe for a file name: characters not allowed in file names become
// "_", trailing white space and then trailing dots are removed, and the result is cut to 255 characters.
QString cleanDirectoryName(const QString &name);

struct AppSupportNames
{
    QString company; // may be empty: then there is no company level
    QString product; // may be empty: then the executable's base name stands in
    QString executableBaseName;
};

// The directory below base for these names, or no value when the names leave no product level or the path
// would be longer than maxAppSupportPathLength. Pure: touches no file.
std::optional<QString> composeAppSupportPath(const QString &base, const AppSupportNames &names);

// The per-user application-support directory, created with its parents when missing. Fails when none can
// be determined or created. The lookup runs off the UI thread.
QCoro::Task<QString> appSupportDirectory();

// Points the lookup elsewhere (tests); an empty function restores the platform's own lookup.
using AppSupportLookup = std::function<QString()>;

// The same lookup as a blocking job, for a step that runs on a background thread anyway and would otherwise
// wait for two trips there. Made on the UI thread; the job itself must run off it.
AppSupportLookup appSupportDirectoryJob();
void setAppSupportLookup(AppSupportLookup lookup);

// The platform's own lookup: the base folder and the names from the executable, then composeAppSupportPath.
// Throws PlatformError when no folder can be determined.
QString nativeAppSupportPath();

} // namespace platform
