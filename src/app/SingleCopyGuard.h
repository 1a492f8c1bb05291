#pragma once

#include <QLockFile>
#include <QString>

namespace sleevium {

// The per-user lock that keeps a second copy of the program from running. Held from the
// first successful check to the end of the process; a lock left by a copy that was killed
// is taken over.
class SingleCopyGuard {
public:
    // The lock file in the user's runtime folder.
    static QString defaultLockPath();

    explicit SingleCopyGuard(const QString& lockPath = defaultLockPath());

    // True when another live copy holds the lock. A lock that cannot be made at all (no
    // runtime folder, no permission) does not stop the program.
    bool anotherCopyRunning();

private:
    QLockFile lock_;
};

} // namespace sleevium
