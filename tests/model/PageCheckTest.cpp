// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PageCheck.h"
#include "TestNames.h"

#include <gtest/gtest.h>

using namespace sleevium;

namespace {

// The printable area of an A4 sheet with margins of 0.42 and 0.64 cm, upright and turned.
constexpr QSizeF kPortrait(20.16, 28.42);
constexpr QSizeF kLandscape(28.42, 20.16);

struct FitCase {
    const char* name;
    double x, y, width, height; // on the portrait area; the landscape one swaps them all
    bool fits;
    bool outside = false;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class PageCheck : public testing::TestWithParam<FitCase> {};

TEST_P(PageCheck, ACoverFitsWithinATolerance)
{
    const FitCase& c = GetParam();
    const std::pair<QSizeF, CoverOnPage> shapes[] = {
        {kPortrait, {1, c.x, c.y, c.width, c.height}},
        {kLandscape, {1, c.y, c.x, c.height, c.width}},
    };
    for (const auto& [area, cover] : shapes) {
        SCOPED_TRACE(area.width() < area.height() ? "portrait" : "landscape");
        const std::vector<CoverOverrun> found = coversPastPrintableArea(area, {cover});
        EXPECT_EQ(found.empty(), c.fits);
        if (!found.empty()) {
            EXPECT_EQ(found.front().outside, c.outside);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCheck,
    testing::Values(FitCase{"Inside", 2.54, 1.1, 12.1, 12.1, true},
                    FitCase{"TouchingEveryEdge", 0, 0, 20.16, 28.42, true},
                    FitCase{"OneHundredthOver", -0.01, 0, 20.17, 28.43, true},
                    FitCase{"TwoHundredthsOverOnTheRight", 0, 0, 20.18, 10, false},
                    FitCase{"TwoHundredthsOverAtTheTop", 0, -0.02, 10, 10, false},
                    FitCase{"NegativePosition", -1, -1, 5, 5, false},
                    FitCase{"NegativeSizeInside", 13, 13, -12, -12, true},
                    FitCase{"NegativeSizeOverTheLeftEdge", 3, 3, -4, 2, false},
                    FitCase{"WhollyOutsideToTheRight", 25, 1, 5, 5, false, true},
                    FitCase{"WhollyOutsideAbove", 1, -1000, 5, 5, false, true},
                    FitCase{"WhollyOutsideByANegativeSize", -0.5, 0, -3, 5, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageCheckWarning, NamesEachCoverItsSidesAndHowFar)
{
    // The DVD sheet's default geometry: cover 2 at Y 14, 12.1 cm tall, on a landscape page.
    const std::vector<CoverOverrun> found = coversPastPrintableArea(
        QSizeF(28.7, 21.0), {{1, 0.1, 0.1, 27.8, 18.2}, {2, 2.54, 14, 12.1, 12.1}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cover, 2);
    EXPECT_DOUBLE_EQ(found[0].bottom, 14 + 12.1 - 21.0);
    EXPECT_EQ(pageCheckWarning(found, QStringLiteral("A4"), QStringLiteral("Office"), u'.'),
              QStringLiteral("Cover 2 runs 5.1 cm past the bottom edge of the printable area of "
                             "A4 on \"Office\": that part will not print."));

    const std::vector<CoverOverrun> both =
        coversPastPrintableArea(kPortrait, {{1, -0.5, 1, 25, 12.1}, {2, 1, 40, 5, 5}});
    EXPECT_EQ(pageCheckWarning(both, QStringLiteral("Letter"), QStringLiteral("Home"), u','),
              QStringLiteral("Cover 1 runs 0,5 cm past the left edge and 4,3 cm past the right "
                             "edge of the printable area of Letter on \"Home\": that part will not "
                             "print.\nCover 2 lies outside the page: nothing of it would print."));
    // Under a millimetre over is not said as nothing.
    const std::vector<CoverOverrun> small =
        coversPastPrintableArea(kPortrait, {{1, 0, 0, 20.2, 5}});
    EXPECT_TRUE(pageCheckWarning(small, QStringLiteral("A4"), QStringLiteral("x"), u'.')
                    .contains(QStringLiteral("0.04 cm past the right edge")));
}

} // namespace
