#pragma once

#include "platform/Picture.h"

#include <QImage>
#include <QList>

namespace sleevium {

// Both previews start square, this wide and high.
inline constexpr int kPreviewSideTwips = 2265;

// The pixels a preview of kPreviewSideTwips takes on a screen of this logical DPI and device
// pixel ratio.
int previewSidePixels(double logicalDpi, double devicePixelRatio);

// The placeholder both previews show until a picture is chosen, its preview decoded at twice
// the side the screen shows (so a cover made larger stays sharp): far quicker than the full
// 1080 x 1080 decode, which printing makes.
Picture placeholderPicture(int shownSidePixels);

// The window icon's images, 16 to 128 pixels, read as the PNG files they are. Only images, so
// any thread may read them; the icon is made of them on the window's thread.
QList<QImage> windowIconImages();

} // namespace sleevium
