#include "platform/PictureLoader.h"

#include "platform/BusyCursor.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sleevium {

namespace {

// No picture format we read comes near this; refuse before reading it all.
constexpr qint64 kMaxFileBytes = qint64(2) * 1024 * 1024 * 1024;

QString tooLarge() { return QStringLiteral("the file is larger than 2 GiB"); }

#ifdef Q_OS_UNIX

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A device has no size to check and no end; a FIFO blocks its open and its reads.
QString refusalOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_size > kMaxFileBytes)
        return tooLarge();
    return {};
}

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

#else

QByteArray readRegularFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    if (file.isSequential()) {
        error = QStringLiteral("not a regular file");
        return {};
    }
    if (file.size() > kMaxFileBytes) {
        error = tooLarge();
        return {};
    }
    return file.read(file.size());
}

#endif

} // namespace

PictureLoadResult loadPictureFile(const QString& path)
{
    const BusyCursor busy;
    QString error;
    QByteArray bytes = readRegularFile(path, error);
    if (!error.isEmpty())
        return {std::nullopt, error};
    if (bytes.isEmpty())
        return {std::nullopt, QStringLiteral("the file is empty")};
    Picture picture = Picture::fromEncoded(std::move(bytes), &error);
    if (picture.isNull())
        return {std::nullopt, error};
    return {picture, {}};
}

std::optional<Picture> loadPicture(const QString& path) { return loadPictureFile(path).picture; }

} // namespace sleevium
