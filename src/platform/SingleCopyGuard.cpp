// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleCopyGuard.h"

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

bool SingleCopyGuard::anotherCopyRunning(const QString& settingsFile)
{
    if (m_held)
        return false;
    const QString path = lockPathFor(settingsFile);
    const Take taken = path.isEmpty() ? Take::Failed : take(path, m_held);
    if (taken == Take::HeldElsewhere)
        return true;
    if (taken == Take::Failed)
        sayStartingAnyway();
    return false;
}

} // namespace sleevium
