// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogStartFolder.h"

#include <QDir>
#include <QFileInfo>

namespace sleevium {

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

} // namespace

QString dialogStartFolder(const std::optional<QString>& stored, const QString& documents,
                          const QString& workingDirectory)
{
    if (!stored)
        return workingDirectory;
    if (isFolder(*stored))
        return QDir::cleanPath(*stored);
    if (isFolder(documents))
        return QDir::cleanPath(documents);
    return workingDirectory;
}

} // namespace sleevium
