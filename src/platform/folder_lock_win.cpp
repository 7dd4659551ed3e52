#include "platform/folder_lock.h"

#include "platform/file_system_native.h"

#include <windows.h>

namespace platform {

FolderLock::~FolderLock()
{
    _release();
}

void FolderLock::_release()
{
    if (_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(_handle));
    _handle = -1;
}

FolderLock::Outcome FolderLock::take(const QString &path)
{
    _release();
    _problem.clear();
    const auto name = reinterpret_cast<const wchar_t *>(path.utf16());
    // Opened with no sharing at all: while this handle is open no other process can open the file, and the
    // system closes the handle with the process.
    // The link itself is opened, never what it points to (FILE_FLAG_OPEN_REPARSE_POINT), and then refused.
    constexpr DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, flags, nullptr);
    DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (handle == INVALID_HANDLE_VALUE && error != ERROR_SHARING_VIOLATION) {
        // A read-only folder: a lock file left there by an earlier run can still be held for reading.
        handle = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
            error = ERROR_SHARING_VIOLATION;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        if (error == ERROR_SHARING_VIOLATION)
            return Outcome::HeldElsewhere;
        _problem = files::native::systemError(error);
        return Outcome::Failed;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        CloseHandle(handle);
        _problem = QStringLiteral("the lock file is a link or a folder");
        return Outcome::Failed;
    }
    _handle = reinterpret_cast<qintptr>(handle);
    return Outcome::Taken;
}

} // namespace platform
