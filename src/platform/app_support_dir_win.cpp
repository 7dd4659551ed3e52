/*
 * Finds the roaming application-data folder and reads the company and product names from the
 * running executable's version resource. The folder is asked for on every call, whereas the names
 * are kept after the first. Failures here give empty strings rather than exceptions, leaving the
 * fallback or refusal to composeAppSupportPath.
 */
#include "platform/app_support_dir_native.h"

#include <QFileInfo>
#include <QStringList>

#include <shlobj.h>
#include <vector>
#include <windows.h>

namespace platform::native {

namespace {
QString roamingAppDataFolder()
{
    PWSTR raw = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw)))
        folder = QString::fromWCharArray(raw);
    // Needed whether or not the call succeeded; freeing a null pointer does nothing.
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
        // A length equal to the buffer size means the path was cut off, so the buffer doubles
        // (260, 520, ...) until the path fits with its terminator.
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
        // Each pair names one string block as eight hexadecimal digits: language 0x0409 with code
        // page 0x04B0 gives "040904B0".
        for (UINT i = 0; i < bytes / sizeof(Translation); ++i)
            blocks << QStringLiteral("%1%2")
                          .arg(translations[i].language, 4, 16, QLatin1Char('0'))
                          .arg(translations[i].codePage, 4, 16, QLatin1Char('0'))
                          .toUpper();
    }
    // These come after the declared translations, so they matter only when none of those yields
    // the field.
    blocks << QStringLiteral("040904B0") << QStringLiteral("040904E4");
    for (const QString &block : blocks) {
        const QString query = QStringLiteral("\\StringFileInfo\\%1\\%2").arg(block, QString::fromWCharArray(field));
        wchar_t *value = nullptr;
        UINT length = 0;
        // The value points into data, so it is copied out before the buffer goes; the copy ends at
        // the first null character.
        if (VerQueryValueW(data.data(), reinterpret_cast<const wchar_t *>(query.utf16()),
                           reinterpret_cast<void **>(&value), &length) &&
            length > 0)
            return QString::fromWCharArray(value).section(QChar(0), 0, 0);
    }
    return {};
}
} // namespace

AppSupportPlace appSupportPlace()
{
    // The running executable's names cannot change while it runs: read from its version block once.
    static const AppSupportNames executableNames = [] {
        AppSupportNames read;
        const QString exe = executablePath();
        read.company = versionString(exe, L"CompanyName");
        read.product = versionString(exe, L"ProductName");
        read.executableBaseName = QFileInfo(exe).completeBaseName();
        return read;
    }();
    return {roamingAppDataFolder(), executableNames};
}

} // namespace platform::native
