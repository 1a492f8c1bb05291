// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QCoreApplication>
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
        return notRegularReason();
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
    const auto read = [fd](char* into, qint64 want, QString& readError) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd, into, size_t(want));
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                readError = systemError(errno);
                return -1;
            }
        }
    };
    return readOpenedFile(st.st_size, read, watch, error);
}

} // namespace sleevium
