#include "app/WindowPictures.h"

#include "app/AppStyle.h"
#include "model/Units.h"

#include <QFile>
#include <QtMath>

namespace sleevium {

int previewSidePixels(double logicalDpi, double devicePixelRatio)
{
    return qRound(units::dotsFromTwips(kPreviewSideTwips, logicalDpi) * devicePixelRatio);
}

Picture placeholderPicture(int shownSidePixels)
{
    QFile file(QStringLiteral(":/placeholder.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Its format is known, so no other image reader is asked.
    return Picture::fromEncoded(file.readAll(), {QByteArrayLiteral("jpeg"), 2 * shownSidePixels});
}

QList<QImage> windowIconImages()
{
    QStringList files;
    // Up to 128 pixels: the window manager reads every size before it shows the window, and
    // the 256-pixel one alone was 70 % of them (1.3 ms later on screen). Larger icons come
    // from the installed icon theme through the desktop file.
    for (const int side : {16, 22, 24, 32, 48, 64, 128})
        files << QStringLiteral(":/icon-%1.png").arg(side);
    return pngImages(files);
}

} // namespace sleevium
