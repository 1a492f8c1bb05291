#include "platform/SingleCopyGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace sleevium {

namespace {

// A real folder (no link), this user's, that nobody else may enter.
bool isSafeFolder(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

std::vector<SingleCopyGuard::Place> SingleCopyGuard::defaultPlaces()
{
    const QString uid = QString::number(::getuid());
    return {
        {QStringLiteral("/run/user/") + uid, false},
        {QStringLiteral("/tmp/sleevium-") + uid, true},
        {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
             QStringLiteral("/sleevium"),
         true},
    };
}

QString SingleCopyGuard::firstSafeFolder(const std::vector<Place>& places)
{
    for (const Place& place : places) {
        if (place.folder.isEmpty())
            continue;
        if (place.create) {
            QDir().mkpath(QFileInfo(place.folder).absolutePath());
            // Made with its mode; an existing folder is taken only after the checks below.
            ::mkdir(QFile::encodeName(place.folder).constData(), 0700);
        }
        if (isSafeFolder(place.folder))
            return place.folder;
    }
    return {};
}

} // namespace sleevium
