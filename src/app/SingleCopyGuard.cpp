#include "SingleCopyGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sleevium {

QString SingleCopyGuard::defaultLockPath()
{
#ifdef Q_OS_UNIX
    // The runtime folder is read here rather than through QStandardPaths, which warns on
    // stderr when it is unset or loosely protected: a second copy must end without a word.
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const bool usable = runtime.isAbsolute() && runtime.isDir() && runtime.ownerId() == ::getuid();
    // Without one, the user's own cache folder: nobody else can plant a lock there.
    const QString folder =
        usable ? runtime.filePath()
               : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/sleevium");
    if (!usable)
        QDir().mkpath(folder);
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    return QDir(folder).filePath(QStringLiteral("sleevium.lock"));
}

#ifdef Q_OS_UNIX

SingleCopyGuard::SingleCopyGuard(const QString& lockPath)
    : path_(lockPath)
{
}

SingleCopyGuard::~SingleCopyGuard()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SingleCopyGuard::anotherCopyRunning()
{
    if (fd_ >= 0)
        return false;
    // No O_TRUNC and no removal: the file itself means nothing, only the lock on it.
    const int fd = ::open(QFile::encodeName(path_).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "sleevium: cannot take the single-copy lock, starting anyway\n");
        return false;
    }
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        fd_ = fd;
        return false;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return true;
    std::fprintf(stderr, "sleevium: cannot take the single-copy lock, starting anyway\n");
    return false;
}

#else

SingleCopyGuard::SingleCopyGuard(const QString& lockPath)
    : lock_(lockPath)
{
    // Only a dead owner makes a lock stale; a copy that runs for days keeps it.
    lock_.setStaleLockTime(0);
}

SingleCopyGuard::~SingleCopyGuard() = default;

bool SingleCopyGuard::anotherCopyRunning()
{
    if (lock_.isLocked() || lock_.tryLock(0))
        return false;
    if (lock_.error() == QLockFile::LockFailedError)
        return true;
    std::fprintf(stderr, "sleevium: cannot take the single-copy lock, starting anyway\n");
    return false;
}

#endif

} // namespace sleevium
