// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PictureLoader.h"

#include "PlatformLog.h"
#include "RegularFile.h"
#include "platform/BusyCursor.h"

namespace sleevium {

namespace {

PictureLoadResult readPictureFile(const QString& path)
{
    const BusyCursor busy;
    QString error;
    QByteArray bytes = readRegularFile(path, error);
    if (!error.isEmpty())
        return {std::nullopt, error};
    if (bytes.isEmpty())
        return {std::nullopt, QStringLiteral("the file is empty")};
    Picture picture = Picture::fromEncoded(std::move(bytes), &error);
    if (picture.isNull())
        return {std::nullopt, error};
    return {picture, {}};
}

} // namespace

PictureLoadResult loadPictureFile(const QString& path)
{
    PictureLoadResult result = readPictureFile(path);
    if (!result.picture)
        qCInfo(lcPlatform).noquote() << "picture" << path << "not loaded:" << result.error;
    return result;
}

std::optional<Picture> loadPicture(const QString& path) { return loadPictureFile(path).picture; }

} // namespace sleevium
