// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sleevium {

namespace {

bool nothingThere(const QFileInfo& info) { return !info.exists() && !info.isSymLink(); }

// Why the folder could not be made: the file system's answer to making the first missing part
// of the path, asked as the creation of a file there, which it refuses for the same reasons
// (no permission, a read-only file system, a name too long). Qt's mkpath says nothing.
QString whyNotMade(const QString& path)
{
    QString missing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (true) {
        const QString parent = QFileInfo(missing).path();
        if (parent == missing || QFileInfo(parent).isDir())
            break;
        missing = parent;
    }
    QFile probe(missing);
    if (nothingThere(QFileInfo(missing)) && probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        probe.remove();
        return QCoreApplication::translate("DataFolder", "it cannot be created");
    }
    return QCoreApplication::translate("DataFolder", "it cannot be created: %1")
        .arg(probe.errorString());
}

} // namespace

DataFolder DataFolder::prepare(const QString& commonDocuments)
{
    if (commonDocuments.isEmpty())
        return {{},
                QStringLiteral("no documents folder, using the default settings"),
                QCoreApplication::translate("DataFolder", "there is no documents folder")};
    const QString path = QDir(commonDocuments).filePath(folderName());
    const QFileInfo info(path);
    if (!nothingThere(info)) {
        if (info.isDir())
            return {path, {}, {}};
        return {path,
                QStringLiteral("%1 is not a folder, using the default settings")
                    .arg(QDir::toNativeSeparators(path)),
                QCoreApplication::translate("DataFolder", "it is not a folder")};
    }
    // The documents folder itself may be missing on a fresh account.
    if (!QDir().mkpath(path))
        return {path,
                QStringLiteral("cannot create %1, using the default settings")
                    .arg(QDir::toNativeSeparators(path)),
                whyNotMade(path)};
    return {path, {}, {}};
}

QString DataFolder::makeAgain(const QString& path)
{
    if (!nothingThere(QFileInfo(path)) || QDir().mkpath(path))
        return {};
    return whyNotMade(path);
}

} // namespace sleevium
