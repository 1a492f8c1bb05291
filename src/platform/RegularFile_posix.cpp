// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sleevium {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A device has no size to check and no end; a FIFO blocks its open and its reads.
QString refusalOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return QCoreApplication::translate("Picture", "not a regular file");
    if (st.st_size > kMaxPictureFileBytes)
        return fileTooLargeReason();
    return {};
}

// Closed when it goes, also when the buffer's memory cannot be had (its allocation throws).
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads into bytes from done up to end; false with error on a failure. A file that ends
// earlier (shortened meanwhile) leaves done short.
bool readBlocks(int fd, QByteArray& bytes, qsizetype& done, qsizetype end, const ReadWatch& watch,
                QString& error)
{
    while (done < end) {
        if (watch.stopped && watch.stopped())
            return false;
        const size_t block = size_t(std::min<qint64>(end - done, kHeadBytes));
        const ssize_t n = ::read(fd, bytes.data() + done, block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = systemError(errno);
            return false;
        }
        if (n == 0)
            return true;
        done += n;
        if (watch.progressed)
            watch.progressed(done);
    }
    return true;
}

} // namespace

// The file's bytes: the name is looked at first, the open cannot block or take a terminal,
// the opened file is looked at again (the name may have changed meanwhile), and no more is
// read than the size it had then.
QByteArray readRegularFile(const QString& path, QString& error, const ReadWatch& watch)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) {
        error = systemError(errno);
        return {};
    }
    if (error = refusalOf(st); !error.isEmpty())
        return {};
    const Descriptor opened{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    const int fd = opened.fd;
    if (fd < 0) {
        error = systemError(errno);
        return {};
    }
    if (::fstat(fd, &st) != 0) {
        error = systemError(errno);
        return {};
    }
    if (error = refusalOf(st); !error.isEmpty())
        return {};
    const qint64 size = st.st_size;
    // The head alone first: a file its header refuses is never read whole.
    QByteArray head(qsizetype(std::min(size, kHeadBytes)), Qt::Uninitialized);
    qsizetype done = 0;
    if (!readBlocks(fd, head, done, head.size(), watch, error))
        return {};
    head.truncate(done);
    if (watch.judgeHead) {
        if (error = watch.judgeHead(head, size); !error.isEmpty())
            return {};
    }
    // All of it already, or shortened meanwhile: what is there.
    if (size <= kHeadBytes || done < kHeadBytes)
        return head;
    // Allocated at exactly the file's size: resize() would reserve room to grow, up to twice
    // the file, held as long as the picture is.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    std::memcpy(bytes.data(), head.constData(), size_t(done));
    head = QByteArray();
    if (!readBlocks(fd, bytes, done, bytes.size(), watch, error))
        return {};
    bytes.truncate(done);
    return bytes;
}

} // namespace sleevium
