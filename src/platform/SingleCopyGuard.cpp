// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleCopyGuard.h"

#include "SharedFolderLock.h"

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

QString SingleCopyGuard::lockPathFor(const QString& settingsFile) const
{
    const QString folder = firstSafeFolder(m_places);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(lockNameFor(settingsFile));
}

QString SingleCopyGuard::recallAddressFor(const QString& settingsFile) const
{
    QString path = lockPathFor(settingsFile);
    if (path.isEmpty())
        return {};
    path.chop(QStringLiteral(".lock").size());
    return path + QStringLiteral(".socket");
}

RunningCopy SingleCopyGuard::runningCopy(const QString& settingsFile)
{
    if (!m_held) {
        const QString path = lockPathFor(settingsFile);
        const Take taken = path.isEmpty() ? Take::Failed : take(path, m_held);
        if (taken == Take::HeldElsewhere)
            return RunningCopy::OfThisUser;
        if (taken == Take::Failed)
            sayStartingAnyway();
    }
    if (!m_folderLock) {
        auto lock = std::make_shared<SharedFolderLock>();
        const QString folder = QFileInfo(canonicalSettingsPath(settingsFile)).absolutePath();
        switch (lock->take(folder)) {
        case SharedFolderLock::Take::Taken:
            m_folderLock = std::move(lock);
            break;
        case SharedFolderLock::Take::HeldElsewhere:
            return RunningCopy::Elsewhere;
        case SharedFolderLock::Take::Failed:
            break;
        }
    }
    return RunningCopy::None;
}

} // namespace sleevium
