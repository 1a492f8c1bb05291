// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicReplace.h"

#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sleevium {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a file system says when it has no such thing to do: FAT and exFAT keep no permission
// bits (EPERM from the kernel, ENOSYS through FUSE), some network shares none either
// (EOPNOTSUPP), and some offer no sync (EINVAL). Their saves go on without it.
bool notOffered(int error)
{
    return error == ENOSYS || error == EPERM || error == EOPNOTSUPP || error == ENOTSUP ||
           error == EINVAL;
}

// Makes a rename in the folder durable; the file's own data is synced before it.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes all of bytes, unbuffered: a short write (a full disk, a size limit) is an error,
// never a truncated file taken for success.
QString writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemError(errno);
        if (n == 0)
            return systemError(ENOSPC);
        done += n;
    }
    return {};
}

} // namespace

SettingsWriteResult replaceFileAtomically(const QString& path, const QByteArray& bytes)
{
    // Through a link the file it leads to is replaced and the link stays; the temporary
    // file goes beside that file, so the rename stays within one folder.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();

    // Made exclusively under the save's own name; the old file's permissions carry over where
    // the file system keeps any.
    struct stat old = {};
    const bool hadFile = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(QDir(folder).filePath(SettingsFile::newTemporaryName()));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST)
            return {false, systemError(errno)};
    }
    if (fd < 0)
        return {false, systemError(EEXIST)};
    QString error;
    if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0 && !notOffered(errno))
        error = systemError(errno);
    if (error.isEmpty())
        error = writeAll(fd, bytes);
    if (error.isEmpty() && ::fsync(fd) != 0 && !notOffered(errno))
        error = systemError(errno);
    if (::close(fd) != 0 && error.isEmpty())
        error = systemError(errno);
    if (error.isEmpty() &&
        ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        error = systemError(errno);
    if (!error.isEmpty()) {
        ::unlink(temporary.constData());
        return {false, error};
    }
    syncFolder(folder);
    return {true, {}};
}

} // namespace sleevium
