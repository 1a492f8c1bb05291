#include "WriteTarget.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

namespace sleevium {

QString refusalToReplace(const QString& path)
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
        return {};
    if (!S_ISLNK(st.st_mode))
        return QStringLiteral("not a regular file");
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("a link that leads nowhere");
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("a link to something that is not a regular file");
    return {};
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("a link that leads nowhere");
    return info.isFile() ? QString() : QStringLiteral("not a regular file");
#endif
}

} // namespace sleevium
