#pragma once

#include <QString>

// A lock on a file that the operating system holds for the process and drops when the process ends, however
// it ends: a kill or a power cut never leaves a lock behind, and the file needs no content. One
// implementation per system (folder_lock_posix.cpp: flock; folder_lock_win.cpp: an exclusive share mode).
namespace platform {

class FolderLock
{
public:
    enum class Outcome
    {
        Taken,         // this process holds the lock until the object goes
        HeldElsewhere, // a running process holds it
        Failed,        // the file cannot be opened or locked (read-only folder, no space, I/O error)
    };

    FolderLock() = default;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

    // Creates the file when missing; never waits.
    Outcome take(const QString &path);
    // What the system said when take() gave Failed.
    QString problem() const { return _problem; }

private:
    void _release();

    qintptr _handle = -1;
    QString _problem;
};

} // namespace platform
