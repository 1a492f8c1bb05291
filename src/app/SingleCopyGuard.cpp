#include "SingleCopyGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sleevium {

namespace {

void sayStartingAnyway()
{
    std::fprintf(stderr, "sleevium: cannot take the single-copy lock, starting anyway\n");
}

// The settings file as one name, whichever link or relative path leads to it. The file may
// not exist yet; its folder does once start-up has prepared it.
QString canonicalSettingsPath(const QString& settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return folder + u'/' + file.fileName();
    return file.absoluteFilePath();
}

#ifdef Q_OS_UNIX
bool isSafeFolder(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}
#endif

} // namespace

std::vector<SingleCopyGuard::Place> SingleCopyGuard::defaultPlaces()
{
#ifdef Q_OS_UNIX
    const QString uid = QString::number(::getuid());
    return {
        {QStringLiteral("/run/user/") + uid, false},
        {QStringLiteral("/tmp/sleevium-") + uid, true},
        {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
             QStringLiteral("/sleevium"),
         true},
    };
#else
    return {{QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/Sleevium"),
             true}};
#endif
}

QString SingleCopyGuard::firstSafeFolder(const std::vector<Place>& places)
{
    for (const Place& place : places) {
        if (place.folder.isEmpty())
            continue;
#ifdef Q_OS_UNIX
        if (place.create) {
            QDir().mkpath(QFileInfo(place.folder).absolutePath());
            // Exclusive: an existing folder is taken only after the checks below.
            ::mkdir(QFile::encodeName(place.folder).constData(), 0700);
        }
        if (isSafeFolder(place.folder))
            return place.folder;
#else
        if (place.create)
            QDir().mkpath(place.folder);
        if (QFileInfo(place.folder).isDir())
            return place.folder;
#endif
    }
    return {};
}

QString SingleCopyGuard::lockNameFor(const QString& settingsFile)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalSettingsPath(settingsFile).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("sleevium-") + QString::fromLatin1(hash.toHex().left(16)) +
           QStringLiteral(".lock");
}

SingleCopyGuard::SingleCopyGuard(std::vector<Place> places)
    : places_(std::move(places))
{
}

SingleCopyGuard::~SingleCopyGuard() = default;

QString SingleCopyGuard::lockPathFor(const QString& settingsFile) const
{
    const QString folder = firstSafeFolder(places_);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(lockNameFor(settingsFile));
}

bool SingleCopyGuard::anotherCopyRunning(const QString& settingsFile)
{
    if (lock_ && lock_->isLocked())
        return false;
    const QString path = lockPathFor(settingsFile);
    if (path.isEmpty()) {
        sayStartingAnyway();
        return false;
    }
    lock_ = std::make_unique<QLockFile>(path);
    // Only a dead owner makes a lock stale; a copy that runs for days keeps it.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return false;
    if (lock_->error() == QLockFile::LockFailedError)
        return true;
    sayStartingAnyway();
    return false;
}

} // namespace sleevium
