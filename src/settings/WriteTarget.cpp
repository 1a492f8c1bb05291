// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WriteTarget.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

namespace sleevium {

namespace {

QString sizeRefusal(qint64 size, qint64 maxBytes)
{
    if (maxBytes < 0 || size <= maxBytes)
        return {};
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

} // namespace

QString refusalToReplace(const QString& path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISREG(st.st_mode))
        return sizeRefusal(st.st_size, maxBytes);
    if (!S_ISLNK(st.st_mode))
        return QStringLiteral("not a regular file");
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("a link that leads nowhere");
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("a link to something that is not a regular file");
    return sizeRefusal(st.st_size, maxBytes);
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("a link that leads nowhere");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    return sizeRefusal(info.size(), maxBytes);
#endif
}

} // namespace sleevium
