#include "SingleCopyGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#ifdef Q_OS_UNIX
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

SingleCopyGuard::SingleCopyGuard(const QString& lockPath)
    : lock_(lockPath)
{
    // Only a dead owner makes a lock stale; a copy that runs for days keeps it.
    lock_.setStaleLockTime(0);
}

bool SingleCopyGuard::anotherCopyRunning()
{
    if (lock_.isLocked() || lock_.tryLock(0))
        return false;
    if (lock_.error() == QLockFile::LockFailedError)
        return true;
    std::fprintf(stderr, "sleevium: cannot take the single-copy lock, starting anyway\n");
    return false;
}

} // namespace sleevium
