// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecordedPage.h"
#include "TestNames.h"
#include "TestPictures.h"
#include "platform/RecordedPage.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace sleevium;
using test::solidPicture;

namespace {

constexpr int kDotsPerCm = 100;

// A white sheet at exactly 100 pixels a centimetre.
QImage sheet(int widthCm, int heightCm)
{
    QImage image(widthCm * kDotsPerCm, heightCm * kDotsPerCm, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerCm * 100);
    image.setDotsPerMeterY(kDotsPerCm * 100);
    image.fill(Qt::white);
    return image;
}

// A cover as the print steps draw it: the picture, then the frame on its edges.
void addCover(RecordedPage& page, const Picture& picture, float x, float y, float w, float h)
{
    page.steps.push_back(PictureStep{picture, x, y, w, h});
    page.steps.push_back(LineStep{x, y, x + w, y});
    page.steps.push_back(LineStep{x + w, y, x + w, y + h});
    page.steps.push_back(LineStep{x + w, y + h, x, y + h});
    page.steps.push_back(LineStep{x, y + h, x, y});
}

bool isBlack(QRgb p) { return qGray(p) < 60; }

TEST(RenderPage, PictureStretchedIntoItsRectangleWithFrameOnTheEdges)
{
    RecordedPage page;
    // Wide picture into a square: stretched, not cropped or bordered.
    addCover(page, solidPicture(Qt::green, {300, 100}), 1, 2, 12, 12);
    QImage image = sheet(16, 16);
    const QPointF printableOrigin(0.5, 0.3);
    renderPage(page, image, printableOrigin);

    // Edges in pixels: left 150, right 1350, top 230, bottom 1430.
    const int left = 150, right = 1350, top = 230, bottom = 1430, midX = 750, midY = 830;
    for (int edgeX : {left, right}) {
        EXPECT_TRUE(isBlack(image.pixel(edgeX, midY)) || isBlack(image.pixel(edgeX - 1, midY)))
            << edgeX;
    }
    for (int edgeY : {top, bottom}) {
        EXPECT_TRUE(isBlack(image.pixel(midX, edgeY)) || isBlack(image.pixel(midX, edgeY - 1)))
            << edgeY;
    }
    // Just outside is paper, just inside is picture, right up to the corners.
    EXPECT_EQ(image.pixel(left - 3, midY), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(right + 3, midY), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(midX, top - 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(midX, bottom + 3), qRgb(255, 255, 255));
    for (QPoint inside : {QPoint(left + 3, top + 3), QPoint(right - 3, bottom - 3),
                          QPoint(left + 3, bottom - 3), QPoint(right - 3, top + 3)}) {
        EXPECT_EQ(image.pixel(inside), QColor(Qt::green).rgb()) << inside.x() << "," << inside.y();
    }
    // The frame is one device dot wide.
    EXPECT_FALSE(isBlack(image.pixel(left - 2, midY)));
    EXPECT_FALSE(isBlack(image.pixel(left + 2, midY)));
}

TEST(RenderPage, LaterStepsLieOnTopAndPositionsAreNotBounded)
{
    RecordedPage page;
    addCover(page, solidPicture(Qt::red), 1, 1, 6, 6);
    addCover(page, solidPicture(Qt::blue), 4, 4, 6, 6);
    // Partly off the sheet, to the left and above.
    addCover(page, solidPicture(Qt::yellow), -2, -1, 3, 2);
    QImage image = sheet(12, 12);
    renderPage(page, image);

    EXPECT_EQ(image.pixel(200, 200), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(550, 550), QColor(Qt::blue).rgb()); // the overlap
    EXPECT_EQ(image.pixel(900, 900), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixel(50, 50), QColor(Qt::yellow).rgb());
    EXPECT_TRUE(isBlack(image.pixel(100, 50)) || isBlack(image.pixel(99, 50)));
    // Cover 2's frame crosses cover 1's picture.
    EXPECT_TRUE(isBlack(image.pixel(400, 550)) || isBlack(image.pixel(399, 550)));
}

TEST(RenderPage, EmptyRectangleDrawsOnlyItsFrame)
{
    RecordedPage page;
    addCover(page, solidPicture(Qt::red), 2, 2, 0, 5);
    QImage image = sheet(8, 8);
    renderPage(page, image);
    EXPECT_TRUE(isBlack(image.pixel(200, 400)) || isBlack(image.pixel(199, 400)));
    for (int x = 190; x <= 210; ++x)
        EXPECT_NE(image.pixel(x, 400), QColor(Qt::red).rgb());
}

} // namespace
