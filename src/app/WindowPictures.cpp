// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPictures.h"

#include "BakedPictures.h"

#include <QFile>

namespace sleevium {

Picture placeholderPicture(int shownSidePixels)
{
    QFile file(QStringLiteral(":/placeholder.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Picture::DecodeHints hints = placeholderDecodeHints(shownSidePixels);
    if (shownSidePixels == baked::placeholderShownSide) {
        return Picture::fromPreDecoded(
            file.readAll(), QSize(baked::placeholderNaturalWidth, baked::placeholderNaturalHeight),
            baked::placeholderPreview.image(), hints);
    }
    return Picture::fromEncoded(file.readAll(), hints);
}

QList<QImage> windowIconImages()
{
    QList<QImage> images;
    for (int i = 0; i < baked::windowIconCount; ++i)
        images << baked::windowIcons[i].image();
    return images;
}

} // namespace sleevium
