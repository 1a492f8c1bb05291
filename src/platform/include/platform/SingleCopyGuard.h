// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace sleevium {

class SharedFolderLock;

// Which copy of the program already runs on a settings file.
enum class RunningCopy {
    None,
    // A copy of this user's: its window can be brought back.
    OfThisUser,
    // Another user's copy (whose data folder is the same shared folder), or one on another
    // computer that shares it: found by the lock beside the settings file, on Windows by the
    // machine's mutex that another user holds.
    Elsewhere,
};

// The lock that keeps a second copy of the program from running on the same settings file.
// One lock per settings file (its canonical path, hashed, names the lock), so copies that
// write different files (other homes) run side by side, and copies with a different
// environment that write the same file do not. Held from the first successful check to the
// end of the process; a lock left by a copy that was killed is taken over. It is the kernel's
// (flock on a lock file on POSIX systems, a named mutex on Windows), which ends with the
// process that holds it, so a copy killed at any moment leaves nothing that stops the next
// start. On POSIX systems, where that lock is the user's own, a second lock lies beside the
// settings file, which every user of that folder can take, so that one copy at a time writes
// the file whoever runs it; Windows' mutex is the whole machine's already.
class SingleCopyGuard {
public:
#ifdef Q_OS_WIN
    // On Windows the lock is a mutex in the system's global namespace: the settings file lies
    // in the all-users documents folder, so a copy of any user on the machine counts. The
    // system lets go of it when the process that holds it ends.
    SingleCopyGuard();
#else
    // A folder the lock may go into; `create` makes it (mode 0700) when it is missing.
    struct Place {
        QString folder;
        bool create = false;
    };

    // The user's runtime folder /run/user/UID, then a per-user folder in /tmp, then the
    // user's cache folder: all fixed by the user id, not by the environment. Never the
    // documents folder, which may be synchronised to other machines.
    static std::vector<Place> defaultPlaces();

    // The first place that is a real folder (no link) owned by this user and closed to
    // everyone else; empty when there is none. A folder planted by another user is passed.
    static QString firstSafeFolder(const std::vector<Place>& places);

    explicit SingleCopyGuard(std::vector<Place> places = defaultPlaces());
#endif
    ~SingleCopyGuard();
    SingleCopyGuard(const SingleCopyGuard&) = delete;
    SingleCopyGuard& operator=(const SingleCopyGuard&) = delete;

    // "sleevium-<hash of the canonical settings file path>.lock"; on Windows the path is
    // compared without regard to case, as the system compares file names.
    static QString lockNameFor(const QString& settingsFile);

    // Which live copy holds a lock of this settings file; with None this copy holds its locks
    // from now on. Without a safe place for the per-user lock, or when it cannot be made, the
    // program starts anyway and says so; the lock beside the file is left out without a word
    // where the folder cannot be written (nothing can be saved there then either).
    RunningCopy runningCopy(const QString& settingsFile);
    bool anotherCopyRunning(const QString& settingsFile)
    {
        return runningCopy(settingsFile) != RunningCopy::None;
    }

    // Where the lock is (or would be) for this settings file: a file in the first safe place
    // (empty without one), on Windows the mutex's name ("Global\" and the lock's name).
    QString lockPathFor(const QString& settingsFile) const;
    // Where the copy that holds the lock listens for a later start of this user's, beside the
    // lock; empty without a safe place.
    QString recallAddressFor(const QString& settingsFile) const;

private:
    // The lock as the system keeps it; defined per system.
    struct Held;
    // HeldByAnotherUser: the lock is the machine's, and another user's copy holds it.
    enum class Take { Taken, HeldElsewhere, HeldByAnotherUser, Failed };
    static Take take(const QString& path, std::unique_ptr<Held>& held);

#ifndef Q_OS_WIN
    std::vector<Place> m_places;
#endif
    std::unique_ptr<Held> m_held;
    // Shared: the per-system files that make and end the guard need not know its type.
    std::shared_ptr<SharedFolderLock> m_folderLock;
};

} // namespace sleevium
