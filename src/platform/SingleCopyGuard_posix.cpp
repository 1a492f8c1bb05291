// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleCopyGuard.h"

#include "SharedFolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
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

struct SingleCopyGuard::Held {
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { ::close(fd); }
    int fd = -1;
};

SingleCopyGuard::SingleCopyGuard(std::vector<Place> places)
    : m_places(std::move(places))
{
}

SingleCopyGuard::~SingleCopyGuard() = default;

SingleCopyGuard::Take SingleCopyGuard::take(const QString& path, std::unique_ptr<Held>& held)
{
    // No truncation and no removal: the file itself means nothing, only the lock on it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return Take::Failed;
    const int error = lockExclusively(fd);
    if (error == 0) {
        held = std::make_unique<Held>();
        held->fd = fd;
        return Take::Taken;
    }
    ::close(fd);
    return error == EWOULDBLOCK ? Take::HeldElsewhere : Take::Failed;
}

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

QString SingleCopyGuard::lockPathFor(const QString& settingsFile) const
{
    const QString folder = firstSafeFolder(m_places);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(lockNameFor(settingsFile));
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
