// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace sleevium {

DataFolder DataFolder::prepare(const QString& commonDocuments)
{
    if (commonDocuments.isEmpty())
        return {{}, QStringLiteral("no documents folder, using the default settings")};
    const QString path = QDir(commonDocuments).filePath(folderName());
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (info.isDir())
            return {path, {}};
        return {path, QStringLiteral("%1 is not a folder, using the default settings")
                          .arg(QDir::toNativeSeparators(path))};
    }
    // The documents folder itself may be missing on a fresh account.
    if (!QDir().mkpath(path))
        return {{},
                QStringLiteral("cannot create %1, using the default settings")
                    .arg(QDir::toNativeSeparators(path))};
    return {path, {}};
}

} // namespace sleevium
