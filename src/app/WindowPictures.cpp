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
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral(":/icon-%1.png").arg(side);
    return pngImages(files);
}

} // namespace sleevium
