// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// Pictures the window shows at start-up, decoded when the program is built (by
// sleevium_bake_pictures, with the program's own decoding): the window then reads no picture
// file and loads none of Qt's image readers before it is shown.
namespace sleevium::baked {

// Pixels in the program's read-only data, wrapped without a copy.
struct BakedImage {
    int width;
    int height;
    int bytesPerLine;
    int format; // a QImage::Format
    const unsigned char* pixels;

    QImage image() const
    {
        return QImage(pixels, width, height, bytesPerLine, static_cast<QImage::Format>(format));
    }
};

// The placeholder's preview for the usual screen, the side it was decoded for and the
// placeholder's own size.
extern const BakedImage placeholderPreview;
extern const int placeholderShownSide;
extern const int placeholderNaturalWidth;
extern const int placeholderNaturalHeight;

// The window icon's images, smallest first.
extern const BakedImage windowIcons[];
extern const int windowIconCount;

} // namespace sleevium::baked
