// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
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
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(errno);
        return {};
    }
    QByteArray bytes;
    if (::fstat(fd, &st) != 0) {
        error = systemError(errno);
    } else if (error = refusalOf(st); error.isEmpty()) {
        const qint64 size = st.st_size;
        // The head alone first: a file its header refuses is never read whole.
        QByteArray head(qsizetype(std::min(size, kHeadBytes)), Qt::Uninitialized);
        qsizetype done = 0;
        bool ok = readBlocks(fd, head, done, head.size(), watch, error);
        head.truncate(done);
        if (ok && watch.judgeHead)
            error = watch.judgeHead(head, size);
        if (ok && error.isEmpty() && done == qsizetype(std::min(size, kHeadBytes))) {
            if (size <= kHeadBytes) {
                bytes = std::move(head);
            } else {
                // Allocated at exactly the file's size: resize() would reserve room to grow,
                // up to twice the file, held as long as the picture is.
                bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
                std::memcpy(bytes.data(), head.constData(), size_t(done));
                head = QByteArray();
                ok = readBlocks(fd, bytes, done, bytes.size(), watch, error);
                bytes.truncate(ok ? done : 0);
            }
        } else if (ok && error.isEmpty()) {
            bytes = std::move(head); // shortened meanwhile: what is there
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace sleevium
