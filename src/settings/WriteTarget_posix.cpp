// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WriteTarget.h"

#include "WriteTargetReasons.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sleevium {

QString refusalToReplace(const QString& path, qint64 maxBytes)
{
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
        return notRegularReason();
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return danglingLinkReason();
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return linkToIrregularReason();
    return sizeRefusal(st.st_size, maxBytes);
}

} // namespace sleevium
