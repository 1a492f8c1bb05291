// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PictureLoader.h"

#include "PlatformLog.h"
#include "RegularFile.h"

#include <new>

#include <QCoreApplication>

namespace sleevium {

namespace {

PictureLoadResult readPictureFile(const QString& path, const PictureLoadWatch& watch)
{
    ReadWatch reading;
    reading.judgeHead = &Picture::refusalFromHead;
    reading.progressed = watch.progressed;
    reading.stopped = watch.stopped;
    QString error;
    QByteArray bytes = readRegularFile(path, error, reading);
    if (watch.stopped && watch.stopped())
        return {std::nullopt, {}, true};
    if (!error.isEmpty())
        return {std::nullopt, error};
    if (bytes.isEmpty())
        return {std::nullopt, QCoreApplication::translate("Picture", "the file is empty")};
    if (watch.decoding)
        watch.decoding();
    Picture picture = Picture::fromEncoded(std::move(bytes), &error);
    if (picture.isNull())
        return {std::nullopt, error};
    return {picture, {}};
}

} // namespace

PictureLoadResult loadPictureFile(const QString& path, const PictureLoadWatch& watch)
{
    PictureLoadResult result;
    // The file's bytes are allocated whole before they are read.
    try {
        result = readPictureFile(path, watch);
    } catch (const std::bad_alloc&) {
        result = {std::nullopt, Picture::notEnoughMemory()};
    }
    if (!result.picture && !result.stopped)
        qCInfo(lcPlatform).noquote() << "picture" << path << "not loaded:" << result.error;
    return result;
}

std::optional<Picture> loadPicture(const QString& path) { return loadPictureFile(path).picture; }

} // namespace sleevium
