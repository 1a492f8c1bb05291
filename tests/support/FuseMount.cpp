// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuseMount.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sleevium::test {

namespace {

constexpr int kMountWaitMs = 30000;
constexpr int kPollMs = 20;

// The device a folder lies on: a mount shows as another one than its parent's.
dev_t deviceOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

} // namespace

QString FuseMount::unavailableReason()
{
    if (QStringLiteral(SLEEVIUM_TEST_FUSE_FS).isEmpty())
        return QStringLiteral("the test file system was not built (no libfuse3)");
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse here");
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("/dev/fuse cannot be opened by this user");
    ::close(fd);
    return {};
}

FuseMount::~FuseMount() { unmount(); }

bool FuseMount::mount(const QString& backing, const QString& mountPoint, const Faults& faults)
{
    m_mountPoint = mountPoint;
    const dev_t before = deviceOf(mountPoint);
    QStringList arguments = {QStringLiteral("--backing"), backing};
    if (!faults.chmodError.isEmpty())
        arguments << QStringLiteral("--chmod-error") << faults.chmodError;
    if (!faults.stallName.isEmpty())
        arguments << QStringLiteral("--stall") << faults.stallName;
    arguments << mountPoint;
    m_fs = std::make_unique<QProcess>();
    m_fs->setProcessChannelMode(QProcess::SeparateChannels);
    m_fs->start(QStringLiteral(SLEEVIUM_TEST_FUSE_FS), arguments);
    if (!m_fs->waitForStarted(kMountWaitMs)) {
        m_error = QStringLiteral("the test file system did not start");
        return false;
    }
    const QDeadlineTimer deadline(kMountWaitMs);
    while (deviceOf(mountPoint) == before) {
        if (m_fs->state() != QProcess::Running || deadline.hasExpired()) {
            m_error = QStringLiteral("not mounted: ") +
                      QString::fromLocal8Bit(m_fs->readAllStandardError());
            return false;
        }
        m_fs->waitForReadyRead(kPollMs);
        m_output += m_fs->readAllStandardOutput();
    }
    return true;
}

bool FuseMount::waitForStalledRead(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains("stalled\n")) {
        if (!m_fs || m_fs->state() != QProcess::Running || deadline.hasExpired())
            return false;
        m_fs->waitForReadyRead(kPollMs);
        m_output += m_fs->readAllStandardOutput();
    }
    m_output.replace(m_output.indexOf("stalled\n"), 8, "");
    return true;
}

void FuseMount::releaseStalledReads()
{
    if (m_fs && m_fs->state() == QProcess::Running)
        ::kill(pid_t(m_fs->processId()), SIGUSR1);
}

void FuseMount::unmount()
{
    if (!m_fs)
        return;
    releaseStalledReads();
    // Lazily: a program that still has a file open there does not keep the mount.
    runTool(QStringLiteral("fusermount3"),
            {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint}, kMountWaitMs);
    stopChild(m_fs);
}

} // namespace sleevium::test
