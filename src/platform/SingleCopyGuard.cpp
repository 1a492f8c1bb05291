// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleCopyGuard.h"

#include "SharedFolderLock.h"

#include <QCryptographicHash>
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
    QString path = canonicalSettingsPath(settingsFile);
#ifdef Q_OS_WIN
    // One file whatever the case of the name that leads to it.
    path = path.toCaseFolded();
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("sleevium-") + QString::fromLatin1(hash.toHex().left(16)) +
           QStringLiteral(".lock");
}

QString SingleCopyGuard::recallAddressFor(const QString& settingsFile) const
{
#ifdef Q_OS_WIN
    // A named pipe of this user's (the mutex is the machine's): Qt makes it this user's alone.
    QString name = lockNameFor(settingsFile);
    name.chop(QStringLiteral(".lock").size());
    return name + u'-' + qEnvironmentVariable("USERNAME") + QStringLiteral(".recall");
#else
    // Beside the lock, in the user's own closed folder.
    QString path = lockPathFor(settingsFile);
    if (path.isEmpty())
        return {};
    path.chop(QStringLiteral(".lock").size());
    return path + QStringLiteral(".socket");
#endif
}

RunningCopy SingleCopyGuard::runningCopy(const QString& settingsFile)
{
    if (!m_held) {
        const QString path = lockPathFor(settingsFile);
        const Take taken = path.isEmpty() ? Take::Failed : take(path, m_held);
        if (taken == Take::HeldElsewhere)
            return RunningCopy::OfThisUser;
        if (taken == Take::HeldByAnotherUser)
            return RunningCopy::Elsewhere;
        if (taken == Take::Failed)
            sayStartingAnyway();
    }
#ifndef Q_OS_WIN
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
#endif
    return RunningCopy::None;
}

} // namespace sleevium
