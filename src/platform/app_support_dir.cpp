/*
 * Works out the per-user data folder and creates it when it is missing. A system-specific place
 * supplies a base and names, which are cleaned and joined into a path; a job then checks that path
 * on disk each time it runs. The asynchronous call merely runs this job on the file pool, so both
 * routes behave alike. A replacement lookup, when set, takes the place of the native one but still
 * goes through the same folder check.
 */
#include "platform/app_support_dir.h"

#include "platform/app_support_dir_native.h"
#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

bool isForbiddenInFileName(QChar c)
{
    return c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c);
}

AppSupportLookup &lookupOverride()
{
    static AppSupportLookup lookup;
    return lookup;
}

} // namespace

QString cleanDirectoryName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (QChar c : name)
        cleaned.append(isForbiddenInFileName(c) ? QChar(u'_') : c);
    // White space goes first because it can hide a dot: "Quiz. " becomes "Quiz." and then "Quiz".
    // In the other order the dot would stay.
    while (!cleaned.isEmpty() && cleaned.back().isSpace())
        cleaned.chop(1);
    while (!cleaned.isEmpty() && cleaned.back() == u'.')
        cleaned.chop(1);
    cleaned.truncate(255);
    // A character outside the BMP takes two UTF-16 units: never keep half of one.
    if (!cleaned.isEmpty() && cleaned.back().isHighSurrogate())
        cleaned.chop(1);
    return cleaned;
}

std::optional<QString> composeAppSupportPath(const QString &base, const AppSupportNames &names)
{
    if (base.isEmpty())
        return std::nullopt;
    const QString company = cleanDirectoryName(names.company);
    QString product = cleanDirectoryName(names.product);
    // This also covers a product name made only of dots or spaces, which cleaning leaves empty.
    if (product.isEmpty())
        product = cleanDirectoryName(names.executableBaseName);
    if (product.isEmpty())
        return std::nullopt;
    QString path = QDir::cleanPath(base);
    if (!company.isEmpty())
        path += u'/' + company;
    path += u'/' + product;
    // A path of exactly 260 UTF-16 units still passes; the separator conversion below does not
    // change the length.
    if (path.size() > maxAppSupportPathLength)
        return std::nullopt;
    return QDir::toNativeSeparators(path);
}

QString nativeAppSupportPath()
{
    const native::AppSupportPlace place = native::appSupportPlace();
    const auto path = composeAppSupportPath(place.base, place.names);
    if (!path)
        throw PlatformError(QStringLiteral("No application-support directory can be determined"),
                            QStringLiteral("no place for it is known"));
    return *path;
}

AppSupportLookup appSupportDirectoryJob()
{
    // The override is copied when the job is made, so the worker never reads the shared static,
    // and a later setAppSupportLookup does not affect this job.
    return [lookup = lookupOverride()] {
        QString path = lookup ? lookup() : nativeAppSupportPath();
        // Looked at every time, so a folder removed meanwhile is made again; one look when it stands.
        if (path.isEmpty())
            throw PlatformError(QStringLiteral("Cannot create the application-support directory \"\""),
                                QStringLiteral("no place for it is known"));
        if (!QFileInfo(path).isDir()) {
            try {
                files::createDirectoriesNow(path);
            } catch (const PlatformError &error) {
                // The new text adds the path, while the reason is handed on unchanged.
                throw PlatformError(QStringLiteral("Cannot create the application-support directory \"%1\": %2")
                                        .arg(path, error.text()),
                                    error.reason());
            }
        }
        return path;
    };
}

QCoro::Task<QString> appSupportDirectory()
{
    // A named job, not a lambda inside the co_await: GCC 12 destroys the captures of such a temporary twice.
    AppSupportLookup job = appSupportDirectoryJob();
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

void setAppSupportLookup(AppSupportLookup lookup)
{
    lookupOverride() = std::move(lookup);
}

} // namespace platform
