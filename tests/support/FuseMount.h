// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <memory>

namespace sleevium::test {

// A FUSE mount of the tests' own file system (tests/support/TestFileSystem.cpp) over a backing
// folder, with the faults it is asked for. Unmounted, and its file system ended, when the
// object goes.
class FuseMount {
public:
    struct Faults {
        // "ENOSYS", "EPERM" or "EOPNOTSUPP": chmod fails so, chown with EPERM.
        QString chmodError;
        // Reads of the file of this name never answer until released.
        QString stallName;
    };

    FuseMount() = default;
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // Why no mount can be made here: the test file system was not built (no libfuse3), the
    // kernel has no /dev/fuse, or this user may not open it. Empty when a mount can be made.
    static QString unavailableReason();

    // Mounts the backing folder at the mount point (an empty folder) and waits until the
    // kernel shows it there; false with errorString().
    bool mount(const QString& backing, const QString& mountPoint, const Faults& faults = {});
    QString errorString() const { return m_error; }

    // Waits until a read of the stalled file has begun; false when none began in time.
    bool waitForStalledRead(int timeoutMs);
    // Lets every stalled read, now and later, go on.
    void releaseStalledReads();

private:
    void unmount();

    std::unique_ptr<QProcess> m_fs;
    QString m_mountPoint;
    QByteArray m_output;
    QString m_error;
};

} // namespace sleevium::test
