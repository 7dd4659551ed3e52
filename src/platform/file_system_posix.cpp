#include "platform/file_system_native.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::files::native {

namespace {
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}
} // namespace

QString syncFile(QFile &file)
{
    if (::fsync(file.handle()) != 0)
        return systemError(errno);
    return {};
}

QString replaceFile(const QString &source, const QString &target)
{
    if (::rename(encoded(source).constData(), encoded(target).constData()) != 0)
        return systemError(errno);
    return {};
}

Placed renameNoReplace(const QString &source, const QString &target, QString *reason)
{
    const QByteArray from = encoded(source);
    const QByteArray to = encoded(target);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Placed::Done;
    if (errno == EEXIST)
        return Placed::TargetExists;
    // Only a file system without the flag falls through to the hard link below.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *reason = systemError(errno);
        return Placed::Failed;
    }
#endif
    // A hard link is made only where no name stands; the temporary name then goes.
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EEXIST)
            return Placed::TargetExists;
        *reason = systemError(errno);
        return Placed::Failed;
    }
    ::unlink(from.constData()); // when this fails, a stray temporary stays, which the next start removes
    return Placed::Done;
}

QString syncDirectory(const QString &directory)
{
    const int fd = ::open(encoded(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a directory at all: there is nothing more to do there.
    if (rc != 0 && error != EINVAL && error != ENOTSUP)
        return systemError(error);
    return {};
}

} // namespace platform::files::native
