// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sleevium {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A device has no size to check and no end; a FIFO blocks its open and its reads.
QString refusalOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_size > kMaxPictureFileBytes)
        return fileTooLargeReason();
    return {};
}

} // namespace

// The file's bytes: the name is looked at first, the open cannot block or take a terminal,
// the opened file is looked at again (the name may have changed meanwhile), and no more is
// read than the size it had then.
QByteArray readRegularFile(const QString& path, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) {
        error = systemError(errno);
        return {};
    }
    if (error = refusalOf(st); !error.isEmpty())
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(errno);
        return {};
    }
    QByteArray bytes;
    if (::fstat(fd, &st) != 0) {
        error = systemError(errno);
    } else if (error = refusalOf(st); error.isEmpty()) {
        // Allocated at exactly the file's size: resize() would reserve room to grow, up to
        // twice the file, held as long as the picture is.
        bytes = QByteArray(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = systemError(errno);
                bytes.clear();
                break;
            }
            if (n == 0)
                break; // shortened meanwhile: what is there
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

} // namespace sleevium
