// The start-up work done ahead on a thread of its own: the window gets what it would have
// read itself.

#include "app/StartUpPreparation.h"
#include "app/WindowPictures.h"

#include <gtest/gtest.h>

using namespace sleevium;

TEST(StartUpPreparationTest, TheWindowGetsWhatItWouldReadItself)
{
    StartUpPreparation preparation;
    preparation.prepareForWindow();
    const int usual = previewSidePixels(StartUpPreparation::kUsualLogicalDpi, 1.0);
    const Picture prepared = preparation.placeholderPicture(usual);
    ASSERT_FALSE(prepared.isNull());
    EXPECT_EQ(prepared.naturalSize(), QSize(1080, 1080)) << "printed from the whole picture";
    EXPECT_EQ(prepared.previewImage().size(), QSize(2 * usual, 2 * usual));
    EXPECT_EQ(prepared.previewImage(), placeholderPicture(usual).previewImage());

    // A screen other than the usual one gets its own size.
    const int doubled = previewSidePixels(StartUpPreparation::kUsualLogicalDpi, 2.0);
    ASSERT_EQ(doubled, 2 * usual);
    const Picture larger = preparation.placeholderPicture(doubled);
    EXPECT_EQ(larger.previewImage().size(), QSize(2 * doubled, 2 * doubled));
    EXPECT_EQ(larger.previewImage(), placeholderPicture(doubled).previewImage());

    const QList<QImage> icons = preparation.windowIconImages();
    QList<int> sides;
    for (const QImage& icon : icons)
        sides << icon.width();
    EXPECT_EQ(sides, (QList<int>{16, 22, 24, 32, 48}));
    EXPECT_EQ(icons, windowIconImages());
}

TEST(StartUpPreparationTest, EndsCleanlyWhenNothingIsAskedAndReadsWhatWasNotPrepared)
{
    {
        StartUpPreparation preparation;
        preparation.prepareForWindow();
    }
    // Pictures never prepared are read when asked for.
    StartUpPreparation preparation;
    const int usual = previewSidePixels(StartUpPreparation::kUsualLogicalDpi, 1.0);
    EXPECT_EQ(preparation.placeholderPicture(usual).previewImage().size(),
              QSize(2 * usual, 2 * usual));
    EXPECT_EQ(preparation.windowIconImages().size(), 5);
}
