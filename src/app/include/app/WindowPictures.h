// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Units.h"
#include "platform/Picture.h"

#include <QIcon>
#include <QtMath>

namespace sleevium {

// Both previews start square, this wide and high.
inline constexpr int kPreviewSideTwips = 2265;

// The pixels a preview of kPreviewSideTwips takes on a screen of this logical DPI and device
// pixel ratio.
inline int previewSidePixels(double logicalDpi, double devicePixelRatio)
{
    return qRound(dotsFromTwips(kPreviewSideTwips, logicalDpi) * devicePixelRatio);
}

// How the placeholder's preview is read for a preview shown this many pixels wide: at twice
// that side, so a cover made larger stays sharp; printing decodes it in full.
inline Picture::DecodeHints placeholderDecodeHints(int shownSidePixels)
{
    // Its format is known, so no other image reader is asked.
    return {QByteArrayLiteral("jpeg"), 2 * shownSidePixels};
}

// The placeholder both previews show until a picture is chosen, from the program's resources.
Picture placeholderPicture(int shownSidePixels);

// The window's icon, from the program's resources, in the sizes title bars, panels and task
// switchers draw: the window manager reads every size it is given before it shows the window.
// Larger ones come from the icon theme (through the desktop file) or the program file.
QIcon programIcon();

} // namespace sleevium
