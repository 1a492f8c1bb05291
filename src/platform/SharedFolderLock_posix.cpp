// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sleevium {

struct SharedFolderLock::Held {
    ~Held()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
};

int lockExclusively(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

SharedFolderLock::SharedFolderLock() = default;
SharedFolderLock::~SharedFolderLock() = default;

SharedFolderLock::Take SharedFolderLock::take(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName()));
    // Never through a link, never blocking on a FIFO or opening a device: whoever can write the
    // shared folder may have put anything under the name. Read access is all a lock needs, so
    // the file is made readable by all and writable by nobody else.
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.constData(), kFlags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0)
        ::fchmod(fd, 0644); // whatever the umask; a file system without modes keeps its own
    else if (errno == EEXIST)
        fd = ::open(path.constData(), kFlags);
    if (fd < 0)
        return Take::Failed;
    struct stat st {};
    // One name only: a hard link would lock a file that is someone else's business.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return Take::Failed;
    }
    const int error = lockExclusively(fd);
    if (error == 0) {
        m_held = std::make_unique<Held>();
        m_held->fd = fd;
        return Take::Taken;
    }
    ::close(fd);
    return error == EWOULDBLOCK ? Take::HeldElsewhere : Take::Failed;
}

} // namespace sleevium
