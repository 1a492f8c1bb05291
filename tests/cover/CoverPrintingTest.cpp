// SPDX-License-Identifier: GPL-3.0-or-later
// The print steps on the recorded page, with the real printer dialog answered by the test.
#include "cover/CoverPrinting.h"
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "PrintedPdf.h"
#include "TestNames.h"
#include "TestPictures.h"
#include "model/NumberRules.h"
#include "platform/CommonDialog.h"
#include "platform/PrintService.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

using namespace sleevium;
using test::ModalDialogDriver;

namespace {

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

// The steps of one framed cover.
std::vector<PageStep> coverSteps(const Picture& p, float x, float y, float w, float h)
{
    return {PictureStep{p, x, y, w, h}, LineStep{x, y, x + w, y}, LineStep{x + w, y, x + w, y + h},
            LineStep{x + w, y + h, x, y + h}, LineStep{x, y + h, x, y}};
}

std::vector<PageStep> operator+(std::vector<PageStep> a, const std::vector<PageStep>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum class Path { Cover1, Cover2, Both };

class PrintSteps : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::CupsEnvironment::scheduler());
        service.setQuestionOwner(nullptr, test::kTitle);
        service.setSendingObserver([this](const RecordedPage& page) { sent = page; });
    }

    PrintOutcome print(Path path, bool landscape)
    {
        switch (path) {
        case Path::Cover1:
            return printCover(context, CoverSlot::Cover1, cover1, landscape);
        case Path::Cover2:
            return printCover(context, CoverSlot::Cover2, cover2, landscape);
        case Path::Both:
            return printBothCovers(context, cover1, cover2, landscape);
        }
        return {};
    }

    // Answers the printer dialog, noting the orientation and options it was shown with.
    ModalDialogDriver::Action answer(bool accept)
    {
        return [this, accept](QWidget* widget) {
            auto* printDialog = qobject_cast<QPrintDialog*>(widget);
            ASSERT_TRUE(printDialog);
            shownOrientation = printDialog->printer()->pageLayout().orientation();
            shownOptions = printDialog->options();
            flagsWhileShown = dialog.flags;
            accept ? printDialog->accept() : printDialog->reject();
        };
    }

    Picture picture1 = test::solidPicture(Qt::red);
    Picture picture2 = test::solidPicture(Qt::blue);
    CoverPrintInput cover1{picture1, QStringLiteral("1"), QStringLiteral("2"), 6, 6};
    // Cover 2 where it fits on a landscape page too.
    CoverPrintInput cover2{picture2, QStringLiteral("2.54"), QStringLiteral("6"), 7.5f, 5.9f};
    PrintService service;
    CommonDialog dialog;
    PrintContext context{dialog, service, nullptr, u'.'};
    // The page last handed to the printer.
    RecordedPage sent;
    std::optional<QPageLayout::Orientation> shownOrientation;
    QAbstractPrintDialog::PrintDialogOptions shownOptions;
    int flagsWhileShown = 0;
};

struct PathCase {
    const char* name;
    Path path;
    bool landscape;
    // Cover 1 sets the orientation after the dialog, the others before it.
    QPageLayout::Orientation seenInDialog;
};

class EachPrintPath : public PrintSteps, public testing::WithParamInterface<PathCase> {};

TEST_P(EachPrintPath, DialogThenOnePageOfFramedCovers)
{
    const PathCase& c = GetParam();
    ModalDialogDriver driver(answer(true));
    ASSERT_EQ(print(c.path, c.landscape).result, PrintResult::Printed);
    EXPECT_EQ(driver.handledCount(), 1);

    EXPECT_EQ(shownOrientation, c.seenInDialog);
    EXPECT_EQ(flagsWhileShown, 0x8000C);
    EXPECT_FALSE(shownOptions & QAbstractPrintDialog::PrintToFile);
    EXPECT_FALSE(shownOptions & QAbstractPrintDialog::PrintSelection);
    EXPECT_FALSE(shownOptions & QAbstractPrintDialog::PrintPageRange);
    EXPECT_EQ(dialog.flags, 0x80004);
    EXPECT_TRUE(dialog.cancelError);
    EXPECT_EQ(service.orientation(),
              c.landscape ? PageOrientation::Landscape : PageOrientation::Portrait);

    EXPECT_EQ(sent.orientation,
              c.landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
    const auto one = coverSteps(picture1, 1, 2, 12, 12);
    const auto two = coverSteps(picture2, 2.54f, 6, 15, 11.8f);
    EXPECT_EQ(sent.steps, c.path == Path::Cover1 ? one : c.path == Path::Cover2 ? two : one + two);
    EXPECT_TRUE(service.page().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EachPrintPath,
    testing::Values(PathCase{"Cover1Landscape", Path::Cover1, true, QPageLayout::Portrait},
                    PathCase{"Cover2Landscape", Path::Cover2, true, QPageLayout::Landscape},
                    PathCase{"BothLandscape", Path::Both, true, QPageLayout::Landscape},
                    PathCase{"BothPortrait", Path::Both, false, QPageLayout::Portrait}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintSteps, CancelEndsBeforeAnythingIsDrawn)
{
    for (Path path : {Path::Cover1, Path::Cover2, Path::Both}) {
        service.setOrientation(PageOrientation::Portrait);
        ModalDialogDriver driver(answer(false));
        EXPECT_EQ(print(path, true).result, PrintResult::Cancelled);
        EXPECT_EQ(driver.handledCount(), 1);
        EXPECT_EQ(dialog.flags, 0x8000C);
        EXPECT_TRUE(service.page().isEmpty());
        EXPECT_TRUE(sent.isEmpty());
        // Only cover 1 would have set it after the dialog.
        EXPECT_EQ(service.orientation(),
                  path == Path::Cover1 ? PageOrientation::Portrait : PageOrientation::Landscape);
    }
}

TEST_F(PrintSteps, PositionThatIsNoNumberEndsAtItsCover)
{
    struct Case {
        Path path;
        CoverPrintInput* broken;
        QString x, y;
        std::vector<PageStep> left;
        // The cover and box the outcome names, and what the user is told.
        int badCover;
        PositionBox badBox;
        const char* told;
    };
    const std::vector<Case> cases = {
        {Path::Cover1,
         &cover1,
         QString(),
         QStringLiteral("2"),
         {},
         1,
         PositionBox::X,
         "Cover 1 was not printed: its print position X is not a number."},
        {Path::Cover2,
         &cover2,
         QStringLiteral("1"),
         QStringLiteral("abc"),
         {},
         2,
         PositionBox::Y,
         "Cover 2 was not printed: its print position Y is not a number."},
        {Path::Both,
         &cover1,
         QStringLiteral("1,5"),
         QStringLiteral("2"),
         {},
         1,
         PositionBox::X,
         "Covers 1 and 2 were not printed: the print position X of cover 1 is not a number."},
        // Cover 1 was drawn; the page is left unsent.
        {Path::Both, &cover2, QStringLiteral("  "), QStringLiteral("14"),
         coverSteps(picture1, 1, 2, 12, 12), 2, PositionBox::X,
         "Covers 1 and 2 were not printed: the print position X of cover 2 is not a number."},
        // Too large for single precision.
        {Path::Cover1,
         &cover1,
         QStringLiteral("1e39"),
         QStringLiteral("2"),
         {},
         1,
         PositionBox::X,
         "Cover 1 was not printed: its print position X is too large."},
        {Path::Both, &cover2, QStringLiteral("1"), QStringLiteral("-4e38"),
         coverSteps(picture1, 1, 2, 12, 12), 2, PositionBox::Y,
         "Covers 1 and 2 were not printed: the print position Y of cover 2 is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        const CoverPrintInput saved = *c.broken;
        c.broken->xText = c.x;
        c.broken->yText = c.y;
        ModalDialogDriver driver(answer(true));
        const PrintOutcome outcome = print(c.path, false);
        EXPECT_EQ(outcome.result, PrintResult::BadPosition);
        EXPECT_EQ(outcome.badCover, c.badCover);
        EXPECT_EQ(outcome.badBox, c.badBox);
        EXPECT_EQ(failureMessage(outcome).toStdString(), c.told);
        EXPECT_EQ(driver.handledCount(), 1);
        EXPECT_EQ(service.page().steps, c.left) << c.x.toStdString();
        EXPECT_TRUE(sent.isEmpty());
        *c.broken = saved;
    }
    // A later print sends its own page only.
    ModalDialogDriver driver(answer(true));
    ASSERT_EQ(print(Path::Cover2, false).result, PrintResult::Printed);
    EXPECT_EQ(sent.steps, coverSteps(picture2, 2.54f, 6, 15, 11.8f));
}

// What the user is told when the page went nowhere; a print that went out and a cancelled
// dialog say nothing.
TEST(PrintFailureMessage, NamesTheCoversThePrinterAndTheReason)
{
    using Status = PrintJobResult::Status;
    const auto outcome = [](PrintResult result, int first, int last, PrintJobResult job) {
        PrintOutcome o;
        o.result = result;
        o.firstCover = first;
        o.lastCover = last;
        o.job = std::move(job);
        return o;
    };
    const QString queue = QStringLiteral("office");
    const std::pair<PrintOutcome, const char*> cases[] = {
        {outcome(PrintResult::Printed, 1, 1, {Status::Sent, queue, {}, {}}), ""},
        {outcome(PrintResult::Cancelled, 1, 2, {}), ""},
        // A job the user withdrew while the print service did not take it.
        {outcome(PrintResult::Cancelled, 1, 1, {Status::Cancelled, queue, {}, {}}), ""},
        {outcome(PrintResult::PrinterFailed, 2, 2, {Status::NoPrinter, {}, {}, {}}),
         "Cover 2 was not printed: no printer was found. Set up a printer, then print again."},
        {outcome(PrintResult::PrinterFailed, 1, 2, {Status::NotStarted, queue, {}, {}}),
         "Covers 1 and 2 were not printed: the print job for the printer \"office\" could not "
         "be started."},
        {outcome(PrintResult::PrinterFailed, 1, 1,
                 {Status::Refused,
                  queue,
                  QStringLiteral("Destination \"office\" is not accepting jobs."),
                  {}}),
         "Cover 1 was not printed: the printer \"office\" did not take the job. The print system "
         "said: Destination \"office\" is not accepting jobs."},
        // A reason without its full stop gets one.
        {outcome(PrintResult::PrinterFailed, 1, 1,
                 {Status::Refused, queue, QStringLiteral("Unable to connect "), {}}),
         "Cover 1 was not printed: the printer \"office\" did not take the job. The print system "
         "said: Unable to connect."},
        // The queue's own reason, when it gave one.
        {outcome(PrintResult::PrinterFailed, 2, 2,
                 {Status::Refused, queue,
                  QStringLiteral("Destination \"office\" is not accepting jobs."),
                  QStringLiteral("Paper jam in tray 2")}),
         "Cover 2 was not printed: the printer \"office\" did not take the job. The print system "
         "said: Destination \"office\" is not accepting jobs. The printer's reason: Paper jam in "
         "tray 2."},
        {outcome(PrintResult::PrinterFailed, 1, 1, {Status::NotRunning, {}, {}, {}}),
         "The print service is not running, so cover 1 was not printed. Start the print service "
         "(CUPS), then print again."},
        {outcome(PrintResult::PrinterFailed, 1, 2, {Status::NotAnswering, queue, {}, {}}),
         "The print service is not answering, so covers 1 and 2 were not printed. It may be busy "
         "or stuck: wait a moment and print again, or restart the print service (CUPS)."},
    };
    for (const auto& [o, told] : cases)
        EXPECT_EQ(failureMessage(o).toStdString(), told);
}

TEST_F(PrintSteps, PositionsPassUnboundedAndZeroSizeStillFramed)
{
    cover1.xText = QStringLiteral("-1.5");
    cover1.yText = QStringLiteral("40");
    cover1.previewWidthCm = 0;
    ModalDialogDriver driver({answer(true), ModalDialogDriver::pressButton(u"Print Anyway"_qs)});
    ASSERT_EQ(print(Path::Cover1, false).result, PrintResult::Printed);
    EXPECT_EQ(driver.handledCount(), 2);
    EXPECT_EQ(sent.steps, coverSteps(picture1, -1.5f, 40, 0, 12));
}

// The test queue's A4 paper and its printable area on a landscape page (turned Plus90), in cm.
constexpr double kLandscapeAreaHeightCm = (595 - 12 - 12) * 2.54 / 72;

// A cover past the printable area is told before the job, with the paper and the printer;
// Cancel, the default and Escape's button, sends nothing, Print Anyway sends the page.
TEST_F(PrintSteps, ACoverPastThePrintableAreaIsToldBeforeTheJobIsSent)
{
    // The DVD sheet's default place on cover 1 and cover 2's default place below it.
    cover1 = {picture1, u"0.1"_qs, u"0.1"_qs, 13.9f, 9.1f};
    cover2 = {picture2, u"2.54"_qs, u"14"_qs, 6.05f, 6.05f};
    const QString expected =
        u"Cover 2 runs %1 cm past the bottom edge of the printable area of A4 on "
        "\"sleevium-test\": that part will not print."_qs.arg(
            QString::number(14 + 12.1 - kLandscapeAreaHeightCm, 'f', 1));
    QString text;
    bool cancelIsDefault = false;
    bool escapeCancels = false;
    const auto look = [&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_TRUE(box);
        text = box->text();
        cancelIsDefault =
            static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::Cancel);
        escapeCancels = box->escapeButton() == box->button(QMessageBox::Cancel);
        box->escapeButton()->click();
    };
    const int jobs = test::CupsEnvironment::scheduler()->jobCount();
    {
        ModalDialogDriver driver({answer(true), look});
        EXPECT_EQ(print(Path::Both, true).result, PrintResult::Cancelled);
        EXPECT_EQ(driver.handledCount(), 2);
    }
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(cancelIsDefault);
    EXPECT_TRUE(escapeCancels);
    EXPECT_TRUE(service.page().isEmpty()) << "the cancelled page is dropped";
    EXPECT_EQ(test::CupsEnvironment::scheduler()->jobCount(), jobs);

    ModalDialogDriver driver({answer(true), ModalDialogDriver::pressButton(u"Print Anyway"_qs)});
    EXPECT_EQ(print(Path::Both, true).result, PrintResult::Printed);
    EXPECT_EQ(driver.handledCount(), 2);
    EXPECT_EQ(test::CupsEnvironment::scheduler()->jobCount(), jobs + 1);
}

TEST(PrintServiceRecording, LinesFromTheCurrentPoint)
{
    ASSERT_TRUE(test::CupsEnvironment::scheduler());
    PrintService service;
    service.line(0.5f, 0.25f, 2.54f, 1);
    service.lineTo(1, 1);
    service.lineTo(3, 4);
    ASSERT_EQ(service.page().steps.size(), 3u);
    EXPECT_EQ(service.page().steps[0], (PageStep{LineStep{0.5f, 0.25f, 2.54f, 1}}));
    EXPECT_EQ(service.page().steps[1], (PageStep{LineStep{2.54f, 1, 1, 1}}));
    EXPECT_EQ(service.page().steps[2], (PageStep{LineStep{1, 1, 3, 4}}));
    service.discardPage();
    EXPECT_TRUE(service.page().isEmpty());
}

// The image objects in a PDF file: pdfimages lists each drawing of an image, with the
// number of the object it draws.
int imageObjectsIn(const QString& pdf)
{
    QSet<int> objects;
    for (const test::ListedImage& image : test::PrintedPdf(pdf).images())
        objects.insert(image.object);
    return int(objects.size());
}

QByteArray jpegBytes(QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

struct SharingCase {
    const char* name;
    // Picture on cover 1 and cover 2.
    std::function<std::pair<Picture, Picture>()> pictures;
    int imagesInPdf;
};

class PictureSharing : public testing::TestWithParam<SharingCase> {};

TEST_P(PictureSharing, EachPictureOnThePageIsEmbeddedOnce)
{
    const auto [one, two] = GetParam().pictures();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    PrintService service;
    service.printer()->setOutputFormat(QPrinter::PdfFormat);
    service.printer()->setOutputFileName(pdf);
    service.paintPicture(one, 2.54f, 1.1f, 12.1f, 12.1f);
    service.paintPicture(two, 2.54f, 14, 12.1f, 12.1f);
    ASSERT_TRUE(service.endDocument());
    EXPECT_EQ(imageObjectsIn(pdf), GetParam().imagesInPdf);
}

INSTANTIATE_TEST_SUITE_P(
    BothCovers, PictureSharing,
    testing::Values(
        // As the placeholder on both covers: one picture shown twice.
        SharingCase{"OnePictureTwice",
                    [] {
                        const Picture p = Picture::fromEncoded(jpegBytes(qRgb(200, 40, 40)));
                        return std::pair{p, p};
                    },
                    1},
        // The same file chosen for each cover: two loads of the same bytes.
        SharingCase{"SameBytesLoadedTwice",
                    [] {
                        return std::pair{Picture::fromEncoded(jpegBytes(qRgb(200, 40, 40))),
                                         Picture::fromEncoded(jpegBytes(qRgb(200, 40, 40)))};
                    },
                    1},
        SharingCase{"TwoPictures",
                    [] {
                        return std::pair{Picture::fromEncoded(jpegBytes(qRgb(200, 40, 40))),
                                         Picture::fromEncoded(jpegBytes(qRgb(40, 40, 200)))};
                    },
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintServiceRecording, FreshPrinterAfterAJobThatCouldNotStart)
{
    test::CupsScheduler* scheduler = test::CupsEnvironment::scheduler();
    ASSERT_TRUE(scheduler);
    const int jobsBefore = scheduler->jobCount();
    PrintService service;
    // What Qt leaves when it finds no print server: PDF output with no file to write.
    service.printer()->setOutputFileName(QString());
    service.printer()->setOutputFormat(QPrinter::PdfFormat);
    service.line(1, 1, 2, 2);
    EXPECT_FALSE(service.endDocument());

    service.line(1, 1, 2, 2);
    EXPECT_TRUE(service.endDocument());
    EXPECT_EQ(service.printer()->printerName(), scheduler->queueName());
    EXPECT_EQ(scheduler->jobCount(), jobsBefore + 1);
}

} // namespace
