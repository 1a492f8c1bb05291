// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Picture.h"

#include <QString>
#include <functional>
#include <optional>

namespace sleevium {

// What came of loading a picture file: the picture, or why there is none.
struct PictureLoadResult {
    std::optional<Picture> picture;
    // Empty when the picture loaded; else a short reason for the user, such as the image
    // reader's own ("Unsupported image format"), "not a regular file", "not enough memory" or
    // a size refusal. Empty too when the load was stopped before it ended (see stopped).
    QString error;
    // Stopped by the caller (a cancel, the end of the program): nothing to tell anyone.
    bool stopped = false;

    explicit operator bool() const { return picture.has_value(); }
};

// What a load tells as it reads the file and what may stop it; each member may be left empty.
struct PictureLoadWatch {
    // After every block read from the file, with the count of bytes read so far.
    std::function<void(qint64 bytesRead)> progressed;
    // Done reading: the bytes are decoded now, with no file system to wait for.
    std::function<void()> decoding;
    // Asked between blocks and before the decode: true stops the load.
    std::function<bool()> stopped;
};

// Loads a picture file of any format Qt's image readers know (JPEG, GIF, BMP, PNG, TIFF,
// WebP...), recognised by content, upright by its EXIF orientation. Only a regular file is
// read (a device or a FIFO, also through a link, is refused before it is opened for
// reading), and at most the size it had when opened. Its header is judged by the decode
// budget from the first block, before the file is read whole; memory that runs out refuses
// the picture ("not enough memory") and throws nothing.
PictureLoadResult loadPictureFile(const QString& path, const PictureLoadWatch& watch = {});

// The same without the reason.
std::optional<Picture> loadPicture(const QString& path);

} // namespace sleevium
