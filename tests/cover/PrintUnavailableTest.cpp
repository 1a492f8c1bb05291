// SPDX-License-Identifier: GPL-3.0-or-later
// A program whose printing module is missing (a broken installation): built without the
// build's module folder on its library path, so the module is never found.
#include "TestPictures.h"
#include "cover/CoverPrinting.h"
#include "platform/CommonDialog.h"
#include "platform/PrintService.h"

#include <gtest/gtest.h>

using namespace sleevium;

namespace {

// No printer and no printer dialog: the page ends telling why, in words the user can act on.
TEST(PrintUnavailable, EachPrintPathEndsNamingTheMissingModule)
{
    PrintService service;
    EXPECT_EQ(service.printer(), nullptr);
    CommonDialog dialog;
    PrintContext context{dialog, service, nullptr, u'.'};
    const Picture picture = test::solidPicture(Qt::red);
    const CoverPrintInput cover{picture, QStringLiteral("1"), QStringLiteral("2"), 6, 6};

    const PrintOutcome outcomes[] = {
        printCover(context, CoverSlot::Cover1, cover, false),
        printCover(context, CoverSlot::Cover2, cover, true),
        printBothCovers(context, cover, cover, false),
    };
    for (const PrintOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.result, PrintResult::PrinterFailed);
        EXPECT_EQ(outcome.job.status, PrintJobResult::Status::Unavailable);
        EXPECT_EQ(outcome.job.reason, QStringLiteral("libsleevium-print.so was not found"));
    }
    EXPECT_EQ(failureMessage(outcomes[0]).toStdString(),
              "Cover 1 was not printed: the program's printing could not be loaded "
              "(libsleevium-print.so was not found). Reinstall Sleevium, then print again.");
    // Nothing of a failed page is left for the next one.
    EXPECT_TRUE(service.page().isEmpty());
    // The orientation asked for last is still told.
    EXPECT_EQ(service.orientation(), PageOrientation::Portrait);
}

} // namespace
