// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Units.h"
#include "platform/Picture.h"

#include <QImage>
#include <QList>
#include <QtMath>

namespace sleevium {

// Both previews start square, this wide and high.
inline constexpr int kPreviewSideTwips = 2265;

// The logical DPI Qt gives a screen unless the desktop sets another.
inline constexpr double kUsualLogicalDpi = 96.0;

// The pixels a preview of kPreviewSideTwips takes on a screen of this logical DPI and device
// pixel ratio.
inline int previewSidePixels(double logicalDpi, double devicePixelRatio)
{
    return qRound(units::dotsFromTwips(kPreviewSideTwips, logicalDpi) * devicePixelRatio);
}

// How the placeholder's preview is read for a preview shown this many pixels wide: at twice
// that side (so a cover made larger stays sharp), far quicker than the full 1080 x 1080
// decode, which printing makes.
inline Picture::DecodeHints placeholderDecodeHints(int shownSidePixels)
{
    // Its format is known, so no other image reader is asked.
    return {QByteArrayLiteral("jpeg"), 2 * shownSidePixels};
}

// The placeholder both previews show until a picture is chosen. For the usual screen its
// preview was decoded when the program was built, so nothing is decoded now; for another
// screen it is decoded here.
Picture placeholderPicture(int shownSidePixels);

// The sides of the window icon's images, the sizes title bars, panels and task switchers draw
// on X11: the window manager reads every size handed to it before it shows the window (a
// 256-pixel one alone made it 1.3 ms later, the 64 and 128 ones together 1 ms). Larger icons
// come from the installed icon theme through the desktop file.
inline constexpr int kWindowIconSides[] = {16, 22, 24, 32, 48};

// The window icon's images, decoded when the program was built.
QList<QImage> windowIconImages();

} // namespace sleevium
