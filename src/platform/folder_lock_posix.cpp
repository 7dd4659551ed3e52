#include "platform/folder_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FolderLock::~FolderLock()
{
    _release();
}

void FolderLock::_release()
{
    if (_handle >= 0)
        ::close(int(_handle)); // the lock goes with the descriptor
    _handle = -1;
}

FolderLock::Outcome FolderLock::take(const QString &path)
{
    _release();
    _problem.clear();
    const QByteArray name = QFile::encodeName(path);
    // Never through a link: a link there could make the game create a file wherever it points.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        // On a read-only folder a lock file left there by an earlier run can still be locked for reading.
        fd = error == ELOOP ? -1 : ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            _problem = error == ELOOP ? QStringLiteral("the lock file is a link")
                                      : QString::fromLocal8Bit(std::strerror(error));
            return Outcome::Failed;
        }
    }
    // Only a plain file is a lock: a folder, a pipe or a device standing there is not ours.
    struct stat status
    {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        _problem = QStringLiteral("the lock file is not a plain file");
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        _problem = QString::fromLocal8Bit(std::strerror(error));
        return Outcome::Failed;
    }
    _handle = fd;
    return Outcome::Taken;
}

} // namespace platform
