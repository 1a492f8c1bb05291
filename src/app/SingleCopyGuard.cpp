#include "SingleCopyGuard.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace sleevium {

QString SingleCopyGuard::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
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
