#pragma once

#include <QLockFile>
#include <QString>

namespace sleevium {

// The per-user lock that keeps a second copy of the program from running. Held from the
// first successful check to the end of the process; a lock left by a copy that was killed
// is taken over.
//
// On Unix the lock is the kernel's (flock on the lock file), which ends with the process
// that holds it: a copy killed at any moment leaves nothing that stops the next start. A
// lock file with its owner's id written into it is stale only once the owner is found dead,
// and a kill in the middle of that takeover leaves a marker that blocks starts for a while.
class SingleCopyGuard {
public:
    // The lock file in the user's runtime folder.
    static QString defaultLockPath();

    explicit SingleCopyGuard(const QString& lockPath = defaultLockPath());
    ~SingleCopyGuard();
    SingleCopyGuard(const SingleCopyGuard&) = delete;
    SingleCopyGuard& operator=(const SingleCopyGuard&) = delete;

    // True when another live copy holds the lock. A lock that cannot be made at all (no
    // runtime folder, no permission) does not stop the program.
    bool anotherCopyRunning();

private:
#ifdef Q_OS_UNIX
    QString path_;
    int fd_ = -1;
#else
    QLockFile lock_;
#endif
};

} // namespace sleevium
