// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the window shows at start-up, decoded when the program was built, are what it
// would decode itself; and the start-up work done ahead on threads ends cleanly.

#include "app/WindowPictures.h"
#include "app/StartUpPreparation.h"
#include "app/frm_Main.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace sleevium;

namespace {

QByteArray placeholderBytes()
{
    QFile file(QStringLiteral(":/placeholder.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(WindowPicturesTest, TheBuiltPlaceholderIsTheOneTheWindowWouldDecode)
{
    const int usual = previewSidePixels(kUsualLogicalDpi, 1.0);
    const Picture placeholder = placeholderPicture(usual);
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_EQ(placeholder.naturalSize(), QSize(1080, 1080)) << "printed from the whole picture";
    EXPECT_EQ(placeholder.encodedBytes(), placeholderBytes());
    const Picture decoded = Picture::fromEncoded(placeholderBytes(), placeholderDecodeHints(usual));
    EXPECT_EQ(placeholder.previewImage().size(), QSize(2 * usual, 2 * usual));
    EXPECT_EQ(placeholder.previewImage(), decoded.previewImage());
    EXPECT_EQ(placeholder.fullImage().size(), QSize(1080, 1080));

    // A screen other than the usual one gets its own size, decoded now.
    const int doubled = previewSidePixels(kUsualLogicalDpi, 2.0);
    ASSERT_EQ(doubled, 2 * usual);
    const Picture larger = placeholderPicture(doubled);
    EXPECT_EQ(larger.previewImage().size(), QSize(2 * doubled, 2 * doubled));
    EXPECT_EQ(larger.naturalSize(), QSize(1080, 1080));
    EXPECT_TRUE(larger.hasSameContent(placeholder));
}

TEST(WindowPicturesTest, TheBuiltIconsAreTheIconFiles)
{
    const QList<QImage> icons = windowIconImages();
    ASSERT_EQ(icons.size(), int(std::size(kWindowIconSides)));
    const QDir resources(QStringLiteral(SLEEVIUM_RESOURCE_DIR));
    for (int i = 0; i < icons.size(); ++i) {
        const int side = kWindowIconSides[i];
        QImageReader reader(resources.filePath(QStringLiteral("icon-%1.png").arg(side)));
        const QImage file = reader.read();
        ASSERT_EQ(file.size(), QSize(side, side)) << qPrintable(reader.errorString());
        EXPECT_EQ(icons[i].convertToFormat(QImage::Format_ARGB32),
                  file.convertToFormat(QImage::Format_ARGB32))
            << side;
    }
}

TEST(WindowPicturesTest, TheStartUpPreparationEndsCleanlyWhicheverWayItIsLeft)
{
    {
        StartUpPreparation preparation;
        preparation.prepareForWindow();
        preparation.prepareForWindow();
        preparation.prepareFirstPaint(&frm_Main::captionFont);
        preparation.prepareFirstPaint(&frm_Main::captionFont);
        preparation.finish();
        // The thread's fonts are its own: this thread loads the same font for itself.
        EXPECT_GT(QFontMetricsF(frm_Main::captionFont()).height(), 0);
    }
    {
        StartUpPreparation preparation;
        preparation.prepareFirstPaint(&frm_Main::captionFont);
    }
    {
        StartUpPreparation preparation;
        preparation.prepareForWindow();
    }
    StartUpPreparation neverPrepared;
}
