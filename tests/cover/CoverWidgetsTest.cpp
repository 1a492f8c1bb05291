// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPictures.h"

#include "TestNames.h"
#include "cover/CoverPreview.h"
#include "cover/PicSizer.h"
#include "platform/PictureLoader.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>
#include <limits>

using namespace sleevium;
using namespace sleevium::test;

namespace {

class CoverWidgets : public testing::Test {
protected:
    Picture pictureFile(const QString& name, const QImage& image, const char* format = "png")
    {
        const QString path = writePicture(QDir(dir.path()), name, image, format);
        EXPECT_FALSE(path.isEmpty());
        return loadPicture(path).value_or(Picture());
    }

    // Pixels of `cm` centimetres at the widget's logical DPI.
    static double pixels(double cm, int dpi) { return cm * dpi / 2.54; }

    QTemporaryDir dir;
    QWidget window;
};

TEST_F(CoverWidgets, PreviewKeepsCentimetresAsSetAndPlacesItselfInPixels)
{
    auto* preview = new CoverPreview(&window);
    preview->setOriginCm(QPointF(0.42, 1.27));
    preview->setWidthCm(6.05f);
    preview->setHeightCm(static_cast<float>(11.8 / 2));

    EXPECT_EQ(preview->widthCm(), 6.05f);
    EXPECT_EQ(preview->heightCm(), static_cast<float>(11.8 / 2));
    const int dpiX = preview->logicalDpiX();
    const int dpiY = preview->logicalDpiY();
    EXPECT_NEAR(preview->x(), pixels(0.42, dpiX), 0.5);
    EXPECT_NEAR(preview->y(), pixels(1.27, dpiY), 0.5);
    EXPECT_NEAR(preview->width(), pixels(6.05, dpiX), 1.0);
    EXPECT_NEAR(preview->height(), pixels(5.9, dpiY), 1.0);
}

TEST_F(CoverWidgets, PreviewOfZeroOrNegativeSizeHasNoPixelsButKeepsItsValues)
{
    auto* preview = new CoverPreview(&window);
    preview->setPicture(pictureFile(QStringLiteral("q.png"), quadrantImage(QSize(40, 40))));
    preview->setWidthCm(-3.5f);
    preview->setHeightCm(0.0f);
    EXPECT_EQ(preview->widthCm(), -3.5f);
    EXPECT_EQ(preview->heightCm(), 0.0f);
    EXPECT_EQ(preview->size(), QSize(0, 0));
    EXPECT_TRUE(preview->grab().isNull() || preview->grab().size().isEmpty());

    preview->setHeightCm(2.0f);
    EXPECT_EQ(preview->width(), 0);
    EXPECT_GT(preview->height(), 0);

    // A stored size beyond float range passes through the preview for a moment.
    preview->setWidthCm(std::numeric_limits<float>::infinity());
    EXPECT_EQ(preview->widthCm(), std::numeric_limits<float>::infinity());
    EXPECT_GT(preview->width(), 0);
    const QImage corner = preview->grab(QRect(0, 0, 8, 8)).toImage();
    ASSERT_FALSE(corner.isNull());
    EXPECT_GT(corner.pixelColor(2, 2).red(), 200);
}

TEST_F(CoverWidgets, PreviewStretchesThePictureOverItsWholeRectangle)
{
    auto* preview = new CoverPreview(&window);
    preview->setWidthCm(6.0f);
    preview->setHeightCm(2.0f);
    // A tall picture in a wide preview: kept proportions would leave the corners empty.
    preview->setPicture(
        pictureFile(QStringLiteral("tall.jpg"), quadrantImage(QSize(200, 400)), "jpeg"));

    const QImage shown = preview->grab().toImage();
    ASSERT_EQ(shown.size(), preview->size() * shown.devicePixelRatio());
    const int w = shown.width();
    const int h = shown.height();
    const auto near = [](QColor got, QColor want) {
        return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
               std::abs(got.blue() - want.blue()) < 40;
    };
    EXPECT_TRUE(near(shown.pixelColor(1, 1), Qt::red));
    EXPECT_TRUE(near(shown.pixelColor(w - 2, 1), Qt::green));
    EXPECT_TRUE(near(shown.pixelColor(1, h - 2), Qt::blue));
    EXPECT_TRUE(near(shown.pixelColor(w - 2, h - 2), Qt::yellow));

    // A new picture of the same size replaces the drawn one.
    preview->setPicture(
        pictureFile(QStringLiteral("grey.png"),
                    quadrantImage(QSize(200, 400), Qt::gray, Qt::gray, Qt::gray, Qt::gray)));
    EXPECT_TRUE(near(preview->grab().toImage().pixelColor(1, 1), Qt::gray));

    // And a new size redraws it stretched to that size.
    preview->setPicture(pictureFile(QStringLiteral("tall2.png"), quadrantImage(QSize(200, 400))));
    preview->setWidthCm(2.0f);
    const QImage resized = preview->grab().toImage();
    EXPECT_TRUE(near(resized.pixelColor(resized.width() - 2, resized.height() - 2), Qt::yellow));
}

// What the preview shows is what prints: a 1-bit or palette picture in its own colours (a
// smooth scale that converts back to the picture's format would dither them into dots), and
// the transparent parts of a picture on the white of the paper, not on the window.
struct ShownCase {
    const char* name;
    QImage (*image)();
    const char* format;
    QColor left, right; // what shows left and right of the middle
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

// Left half the palette's colour 0, right half colour 1.
QImage twoColours(QImage::Format format, QSize size, QColor left, QColor right)
{
    QImage image(size, format);
    image.setColorTable({left.rgba(), right.rgba()});
    image.fill(1);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, 0);
    return image;
}

QImage oneBit() { return twoColours(QImage::Format_Mono, {900, 900}, Qt::red, Qt::yellow); }
QImage oneBitLarge() { return twoColours(QImage::Format_Mono, {5000, 5000}, Qt::red, Qt::yellow); }

// Black and white dots on the left, which show as grey, and orange on the right: a palette
// that lacks the grey.
QImage palette()
{
    QImage image(900, 900, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(250, 170, 30)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 2 * x < image.width() ? (x + y) % 2 : 2);
    return image;
}

QImage halfTransparent()
{
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(200, 0, 200, 400, QColor(255, 0, 0, 128));
    return image;
}

class PreviewShows : public CoverWidgets, public testing::WithParamInterface<ShownCase> {};

TEST_P(PreviewShows, WhatPrints)
{
    const ShownCase& c = GetParam();
    QWidget window;
    // A dark window, as the program's: what shows through a picture would be seen.
    window.setStyleSheet(QStringLiteral("background: rgb(32, 36, 48)"));
    auto* preview = new CoverPreview(&window);
    preview->setWidthCm(6.0f);
    preview->setHeightCm(6.0f);
    const QString path =
        writePicture(QDir(dir.path()), QStringLiteral("picture.") + QLatin1String(c.format),
                     c.image(), c.format);
    ASSERT_FALSE(path.isEmpty());
    const std::optional<Picture> picture = loadPicture(path);
    ASSERT_TRUE(picture);
    preview->setPicture(*picture);

    const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    // Smoothing rounds: a few steps off, never the dots' black or white.
    const auto near = [](QRgb got, QColor want) {
        return std::abs(qRed(got) - want.red()) <= 3 && std::abs(qGreen(got) - want.green()) <= 3 &&
               std::abs(qBlue(got) - want.blue()) <= 3;
    };
    // Every pixel but a few next to the middle, where the halves blend.
    int wrong = 0;
    QRgb first = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (std::abs(2 * x - shown.width()) <= 6)
                continue;
            const QRgb got = shown.pixel(x, y);
            if (!near(got, 2 * x < shown.width() ? c.left : c.right) && wrong++ == 0)
                first = got;
        }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << QColor(first).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, PreviewShows,
                         testing::Values(ShownCase{"OneBitBmp", oneBit, "bmp", Qt::red, Qt::yellow},
                                         ShownCase{"OneBitPng", oneBit, "png", Qt::red, Qt::yellow},
                                         ShownCase{"OneBitLargerThanThePreview", oneBitLarge, "png",
                                                   Qt::red, Qt::yellow},
                                         ShownCase{"PalettePng", palette, "png",
                                                   QColor(128, 128, 128), QColor(250, 170, 30)},
                                         // Half red over white.
                                         ShownCase{"TransparentPng", halfTransparent, "png",
                                                   Qt::white, QColor(255, 127, 127)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoverWidgets, PreviewsOfOnePictureShowItAndEachFollowsItsOwnChanges)
{
    // Both covers start with one picture at one size: each preview must still show its own
    // picture at its own size once either changes.
    const Picture quadrants =
        pictureFile(QStringLiteral("quadrants.png"), quadrantImage(QSize(200, 200)));
    const Picture grey =
        pictureFile(QStringLiteral("grey.png"),
                    quadrantImage(QSize(200, 200), Qt::gray, Qt::gray, Qt::gray, Qt::gray));
    CoverPreview* previews[2];
    for (CoverPreview*& preview : previews) {
        preview = new CoverPreview(&window);
        preview->setWidthCm(3.0f);
        preview->setHeightCm(3.0f);
        preview->setPicture(quadrants);
    }
    const QImage first = previews[0]->grab().toImage();
    EXPECT_EQ(previews[1]->grab().toImage(), first);

    previews[0]->setPicture(grey);
    const auto near = [](QColor got, QColor want) {
        return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
               std::abs(got.blue() - want.blue()) < 40;
    };
    const QImage changed = previews[0]->grab().toImage();
    EXPECT_TRUE(near(changed.pixelColor(changed.width() - 2, changed.height() - 2), Qt::gray));
    EXPECT_EQ(previews[1]->grab().toImage(), first);

    // Back to the first picture.
    previews[0]->setPicture(quadrants);
    EXPECT_EQ(previews[0]->grab().toImage(), first);

    previews[1]->setWidthCm(1.5f);
    const QImage narrow = previews[1]->grab().toImage();
    EXPECT_EQ(narrow.size(), previews[1]->size() * narrow.devicePixelRatio());
    EXPECT_LT(narrow.width(), first.width());
    EXPECT_TRUE(near(narrow.pixelColor(narrow.width() - 2, narrow.height() - 2), Qt::yellow));
    EXPECT_EQ(previews[0]->grab().toImage(), first);
}

TEST_F(CoverWidgets, PreviewRaisesClickedOnALeftClickOnly)
{
    auto* preview = new CoverPreview(&window);
    preview->setWidthCm(3.0f);
    preview->setHeightCm(3.0f);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(preview, &CoverPreview::clicked);

    QTest::mouseClick(preview, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // Pressed on the preview but released outside it: no click.
    QTest::mousePress(preview, Qt::LeftButton);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(CoverWidgets, SizerFollowsTheNaturalSizeAndIsNeverVisible)
{
    auto* sizer = new PicSizer(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(sizer->isVisible());

    sizer->setPicture(
        pictureFile(QStringLiteral("big.bmp"), quadrantImage(QSize(3000, 2000)), "bmp"));
    sizer->show();
    sizer->setVisible(true);
    EXPECT_FALSE(sizer->isVisible());
    EXPECT_NEAR(sizer->widthCm(), 3000 * 2.54 / sizer->logicalDpiX(), 1e-9);
    EXPECT_NEAR(sizer->heightCm(), 2000 * 2.54 / sizer->logicalDpiY(), 1e-9);

    sizer->setPicture(pictureFile(QStringLiteral("small.png"), quadrantImage(QSize(128, 100))));
    EXPECT_FLOAT_EQ(static_cast<float>(sizer->widthCm() / sizer->heightCm()), 1.28f);
    EXPECT_FALSE(sizer->isVisible());
}

} // namespace
