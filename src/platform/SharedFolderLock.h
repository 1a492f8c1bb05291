// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

namespace sleevium {

// The lock beside the settings file, in its folder, that every copy takes whoever runs it: the
// per-user lock cannot see another user's copy when two users' data folders are one shared
// folder. Held until the object goes; defined per system.
class SharedFolderLock {
public:
    enum class Take { Taken, HeldElsewhere, Failed };

    // ".sleevium.lock": the file means nothing, only the lock on it.
    static QString fileName() { return QStringLiteral(".sleevium.lock"); }

    SharedFolderLock();
    ~SharedFolderLock();
    SharedFolderLock(const SharedFolderLock&) = delete;
    SharedFolderLock& operator=(const SharedFolderLock&) = delete;

    // Takes the lock in the folder; Failed where the folder cannot hold one (missing, not
    // writable) or the name is taken by something other than a plain file of its own.
    Take take(const QString& folder);

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

#ifdef Q_OS_UNIX
// Locks an open file for this process alone without waiting (flock, exclusive): 0, or the
// errno of the failure, EWOULDBLOCK when another process holds it.
int lockExclusively(int fd);
#endif

} // namespace sleevium
