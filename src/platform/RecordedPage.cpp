// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecordedPage.h"

#include "model/Units.h"

#include <QPaintDevice>
#include <QPainter>
#include <utility>
#include <vector>

namespace sleevium {

void renderPage(const RecordedPage& page, QPainter& painter, QPointF origin, double dotsPerCmX,
                double dotsPerCmY)
{
    const auto toDevice = [&](double x, double y) {
        return QPointF(origin.x() + x * dotsPerCmX, origin.y() + y * dotsPerCmY);
    };
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPen pen(Qt::black, 0, Qt::SolidLine);
    pen.setCosmetic(true);
    // One decode per picture on the page: a PDF printer then also embeds it only once, as it
    // shares every drawing of one image.
    std::vector<std::pair<Picture, QImage>> decoded;
    const auto imageOf = [&](const Picture& picture) {
        for (const auto& [known, image] : decoded) {
            if (known.hasSameContent(picture))
                return image;
        }
        return decoded.emplace_back(picture, picture.fullImage()).second;
    };
    for (const PageStep& step : page.steps) {
        if (const auto* picture = std::get_if<PictureStep>(&step)) {
            // Nothing to stretch into an empty rectangle.
            if (picture->width == 0 || picture->height == 0)
                continue;
            const QImage image = imageOf(picture->picture);
            if (image.isNull())
                continue;
            const QPointF topLeft = toDevice(picture->x, picture->y);
            const QPointF bottomRight =
                toDevice(double(picture->x) + picture->width, double(picture->y) + picture->height);
            painter.drawImage(QRectF(topLeft, bottomRight).normalized(), image);
        } else if (const auto* line = std::get_if<LineStep>(&step)) {
            painter.setPen(pen);
            painter.drawLine(toDevice(line->x1, line->y1), toDevice(line->x2, line->y2));
        }
    }
    painter.restore();
}

void renderPage(const RecordedPage& page, QPaintDevice& device, QPointF printableOriginCm)
{
    const double dotsPerCmX = dotsPerCm(device.logicalDpiX());
    const double dotsPerCmY = dotsPerCm(device.logicalDpiY());
    QPainter painter(&device);
    renderPage(page, painter,
               QPointF(printableOriginCm.x() * dotsPerCmX, printableOriginCm.y() * dotsPerCmY),
               dotsPerCmX, dotsPerCmY);
}

} // namespace sleevium
