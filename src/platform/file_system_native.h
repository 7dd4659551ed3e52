#pragma once

#include <QString>

class QFile;

// The operating system's side of the file work: one implementation per system (file_system_posix.cpp,
// file_system_win.cpp), compiled only there. Each call returns an empty text when it succeeds, else what went
// wrong.
namespace platform::files::native {

// The file's bytes reach the disk (fsync, FlushFileBuffers).
QString syncFile(QFile &file);

// Renames source over target in one step, replacing target; never falls back to a copy.
QString replaceFile(const QString &source, const QString &target);

// Renames source to target in one step, but only when nothing stands at target.
enum class Placed
{
    Done,
    TargetExists,
    Failed,
};
Placed renameNoReplace(const QString &source, const QString &target, QString *reason);

// The directory's entries (a rename just made) reach the disk; nothing to do where the system has no such step.
QString syncDirectory(const QString &directory);

#ifdef Q_OS_WIN
// What Windows says for an error code (GetLastError), in the system's language.
QString systemError(unsigned long error);
#endif

} // namespace platform::files::native
