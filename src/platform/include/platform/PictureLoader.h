// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Picture.h"

#include <QString>
#include <optional>

namespace sleevium {

// What came of loading a picture file: the picture, or why there is none.
struct PictureLoadResult {
    std::optional<Picture> picture;
    // Empty when the picture loaded; else a short reason for the user, such as the image
    // reader's own ("Unsupported image format"), "not a regular file" or a size refusal.
    QString error;

    explicit operator bool() const { return picture.has_value(); }
};

// Loads a picture file of any format Qt's image readers know (JPEG, GIF, BMP, PNG, TIFF,
// WebP...), recognised by content, upright by its EXIF orientation. Only a regular file is
// read (a device or a FIFO, also through a link, is refused before it is opened for
// reading), and at most the size it had when opened.
PictureLoadResult loadPictureFile(const QString& path);

// The same without the reason.
std::optional<Picture> loadPicture(const QString& path);

} // namespace sleevium
