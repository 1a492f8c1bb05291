// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedFolderLock.h"

#include <QDir>
#include <QLockFile>

namespace sleevium {

// Qt's lock file, which every user who can write the folder can take.
struct SharedFolderLock::Held {
    explicit Held(const QString& path)
        : lock(path)
    {
    }
    QLockFile lock;
};

SharedFolderLock::SharedFolderLock() = default;
SharedFolderLock::~SharedFolderLock() = default;

SharedFolderLock::Take SharedFolderLock::take(const QString& folder)
{
    auto candidate = std::make_unique<Held>(QDir(folder).filePath(fileName()));
    // Only a dead owner makes a lock stale; a copy that runs for days keeps it.
    candidate->lock.setStaleLockTime(0);
    if (candidate->lock.tryLock(0)) {
        m_held = std::move(candidate);
        return Take::Taken;
    }
    return candidate->lock.error() == QLockFile::LockFailedError ? Take::HeldElsewhere
                                                                 : Take::Failed;
}

} // namespace sleevium
