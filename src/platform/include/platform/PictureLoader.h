#pragma once

#include "platform/Picture.h"

#include <QString>
#include <optional>

namespace sleevium {

// Loads a picture file of any format Qt's image readers know (JPEG, GIF, BMP, PNG, TIFF,
// WebP...), recognised by content, upright by its EXIF orientation. Nothing for a file that
// cannot be read or is no readable picture.
std::optional<Picture> loadPicture(const QString& path);

} // namespace sleevium
