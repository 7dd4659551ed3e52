/*
 * Carries out the syncs and renames with Win32 calls and turns their error codes into text. Both
 * renames ask for write-through, which leaves syncDirectory nothing to do. Only replaceFile
 * retries; renameNoReplace reports its first failure.
 */
#include "platform/file_system_native.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

namespace platform::files::native {

QString systemError(unsigned long error)
{
    wchar_t *text = nullptr;
    // The system allocates the text, hence the LocalFree below. Inserts are ignored because no
    // arguments are passed for placeholders such as %1, and trimmed() drops the line break that
    // system messages end with.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("system error %1").arg(error);
    LocalFree(text);
    return message;
}

namespace {

// Borrows the string's own storage: the pointer is good only while path lives unchanged.
const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Another program (a virus scanner, a sync client) may hold the target open for a moment.
bool isSharingError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}
} // namespace

QString syncFile(QFile &file)
{
    // QFile gives a C runtime descriptor, while FlushFileBuffers needs the system handle beneath
    // it.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return systemError(GetLastError());
    return {};
}

QString replaceFile(const QString &source, const QString &target)
{
    const QString from = QDir::toNativeSeparators(source);
    const QString to = QDir::toNativeSeparators(target);
    DWORD error = ERROR_SUCCESS;
    // Up to five tries, each sharing failure followed by 50 ms of sleep: at worst 250 ms in which
    // the calling thread is blocked. Other errors end the loop at once.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (MoveFileExW(wide(from), wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        error = GetLastError();
        if (!isSharingError(error))
            break;
        Sleep(50);
    }
    return systemError(error);
}

Placed renameNoReplace(const QString &source, const QString &target, QString *reason)
{
    // Without MOVEFILE_REPLACE_EXISTING (and without MOVEFILE_COPY_ALLOWED) the move fails when the target exists.
    if (MoveFileExW(wide(QDir::toNativeSeparators(source)), wide(QDir::toNativeSeparators(target)),
                    MOVEFILE_WRITE_THROUGH))
        return Placed::Done;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return Placed::TargetExists;
    *reason = systemError(error);
    return Placed::Failed;
}

QString syncDirectory(const QString &)
{
    return {}; // MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk
}

} // namespace platform::files::native
