#include "platform/app_support_dir.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "product_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <vector>
#include <windows.h>
#endif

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

#ifdef Q_OS_WIN
QString roamingAppDataFolder()
{
    PWSTR raw = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw)))
        folder = QString::fromWCharArray(raw);
    CoTaskMemFree(raw);
    return folder;
}

QString executablePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

QString versionString(const QString &exe, const wchar_t *field)
{
    const auto path = reinterpret_cast<const wchar_t *>(exe.utf16());
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return {};
    QStringList blocks;
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT bytes = 0;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &bytes)) {
        for (UINT i = 0; i < bytes / sizeof(Translation); ++i)
            blocks << QStringLiteral("%1%2")
                          .arg(translations[i].language, 4, 16, QLatin1Char('0'))
                          .arg(translations[i].codePage, 4, 16, QLatin1Char('0'))
                          .toUpper();
    }
    blocks << QStringLiteral("040904B0") << QStringLiteral("040904E4");
    for (const QString &block : blocks) {
        const QString query = QStringLiteral("\\StringFileInfo\\%1\\%2").arg(block, QString::fromWCharArray(field));
        wchar_t *value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data.data(), reinterpret_cast<const wchar_t *>(query.utf16()),
                           reinterpret_cast<void **>(&value), &length) &&
            length > 0)
            return QString::fromWCharArray(value).section(QChar(0), 0, 0);
    }
    return {};
}
#endif

} // namespace

QString cleanDirectoryName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (QChar c : name)
        cleaned.append(isForbiddenInFileName(c) ? QChar(u'_') : c);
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
    if (product.isEmpty())
        product = cleanDirectoryName(names.executableBaseName);
    if (product.isEmpty())
        return std::nullopt;
    QString path = QDir::cleanPath(base);
    if (!company.isEmpty())
        path += u'/' + company;
    path += u'/' + product;
    if (path.size() > maxAppSupportPathLength)
        return std::nullopt;
    return QDir::toNativeSeparators(path);
}

QString nativeAppSupportPath()
{
    AppSupportNames names;
    QString base;
#ifdef Q_OS_WIN
    base = roamingAppDataFolder();
    // The running executable's names cannot change while it runs: read from its version block once.
    static const AppSupportNames executableNames = [] {
        AppSupportNames read;
        const QString exe = executablePath();
        read.company = versionString(exe, L"CompanyName");
        read.product = versionString(exe, L"ProductName");
        read.executableBaseName = QFileInfo(exe).completeBaseName();
        return read;
    }();
    names = executableNames;
#else
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        base = xdg;
    else if (!QDir::homePath().isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    names.company = QString::fromUtf8(product::companyName);
    names.product = QString::fromUtf8(product::productName);
    names.executableBaseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
#endif
    const auto path = composeAppSupportPath(base, names);
    if (!path)
        throw PlatformError(QStringLiteral("No application-support directory can be determined"));
    return *path;
}

AppSupportLookup appSupportDirectoryJob()
{
    return [lookup = lookupOverride()] {
        const QString path = lookup ? lookup() : nativeAppSupportPath();
        // Looked at every time, so a folder removed meanwhile is made again; one look when it stands.
        if (path.isEmpty())
            throw PlatformError(QStringLiteral("Cannot create the application-support directory \"\""));
        if (!QFileInfo(path).isDir()) {
            try {
                files::createDirectoriesNow(path);
            } catch (const PlatformError &error) {
                throw PlatformError(QStringLiteral("Cannot create the application-support directory \"%1\": %2")
                                        .arg(path, error.text()));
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
