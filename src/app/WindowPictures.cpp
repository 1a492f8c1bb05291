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
    // Up to 48 pixels, the sizes title bars, panels and task switchers draw on X11: the
    // window manager reads every size handed to it before it shows the window (a 256-pixel
    // one alone made it 1.3 ms later, the 64 and 128 ones together 1 ms). Larger icons come
    // from the installed icon theme through the desktop file.
    for (const int side : {16, 22, 24, 32, 48})
        files << QStringLiteral(":/icon-%1.png").arg(side);
    return pngImages(files);
}

} // namespace sleevium
