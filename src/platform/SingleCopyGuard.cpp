#include "platform/SingleCopyGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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

} // namespace

QString SingleCopyGuard::lockNameFor(const QString& settingsFile)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalSettingsPath(settingsFile).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("sleevium-") + QString::fromLatin1(hash.toHex().left(16)) +
           QStringLiteral(".lock");
}

SingleCopyGuard::SingleCopyGuard(std::vector<Place> places)
    : m_places(std::move(places))
{
}

SingleCopyGuard::~SingleCopyGuard() = default;

QString SingleCopyGuard::lockPathFor(const QString& settingsFile) const
{
    const QString folder = firstSafeFolder(m_places);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(lockNameFor(settingsFile));
}

bool SingleCopyGuard::anotherCopyRunning(const QString& settingsFile)
{
    if (m_lock && m_lock->isLocked())
        return false;
    const QString path = lockPathFor(settingsFile);
    if (path.isEmpty()) {
        sayStartingAnyway();
        return false;
    }
    m_lock = std::make_unique<QLockFile>(path);
    // Only a dead owner makes a lock stale; a copy that runs for days keeps it.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return false;
    if (m_lock->error() == QLockFile::LockFailedError)
        return true;
    sayStartingAnyway();
    return false;
}

} // namespace sleevium
