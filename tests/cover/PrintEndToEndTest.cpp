// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through a real CUPS scheduler: the job's PDF is rasterised and measured.
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "PrintedPdf.h"
#include "TestNames.h"
#include "TestPictures.h"
#include "cover/CoverPrinting.h"
#include "model/NumberRules.h"
#include "platform/CommonDialog.h"
#include "platform/PrintService.h"
#include "platform/PrintableArea.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cups/cups.h>

using namespace sleevium;
using test::CupsScheduler;
using test::ModalDialogDriver;

namespace {

constexpr double kCmPerPt = CupsScheduler::kCmPerPt;
constexpr QPointF kPrintableCorner = CupsScheduler::kPrintableCornerCm;
constexpr QPointF kLandscapePrintableCorner = CupsScheduler::kLandscapePrintableCornerCm;

constexpr int kPaper = test::PrintedPdf::kPaper;
constexpr int kGreySlack = test::PrintedPdf::kGreySlack;

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

class PrintThroughCups : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler = test::CupsEnvironment::scheduler();
        ASSERT_TRUE(scheduler && scheduler->isRunning());
        jobsBefore = scheduler->jobCount();
    }

    static CoverPrintInput cover(QRgb colour, const char* x, const char* y, float w, float h)
    {
        return {test::solidPicture(QColor(colour)), QString::fromLatin1(x), QString::fromLatin1(y),
                w / 2, h / 2};
    }
    // The one new job's document: the PDF Qt wrote, passed through unchanged.
    QString onlyNewJob()
    {
        const QStringList files = scheduler->waitForJobFiles();
        EXPECT_EQ(scheduler->jobCount(), jobsBefore + 1) << scheduler->errorLog().toStdString();
        if (files.isEmpty())
            return {};
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {files.constLast()});
        EXPECT_TRUE(pdfinfo.waitForFinished(60000)) << "pdfinfo did not finish";
        EXPECT_EQ(pdfinfo.exitCode(), 0) << pdfinfo.readAllStandardError().toStdString();
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        EXPECT_TRUE(info.contains(QStringLiteral("Producer:        Qt 6"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Sleevium")));
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1")));
        return files.constLast();
    }
    int newJobs() { return scheduler->jobCount() - jobsBefore; }

    // A job attribute as the scheduler keeps it, empty when the job has none.
    QString jobAttribute(const QString& jobFile, const QString& name) const
    {
        // The backend names the document "job-ID.pdf".
        const QString uri = QStringLiteral("ipp://") +
                            QString::fromLatin1(QUrl::toPercentEncoding(scheduler->socketPath())) +
                            QStringLiteral("/jobs/") + QFileInfo(jobFile).completeBaseName().mid(4);
        QProcess ipptool;
        ipptool.start(QStringLiteral("ipptool"),
                      {QStringLiteral("-tv"), uri, QStringLiteral("get-job-attributes.test")});
        EXPECT_TRUE(ipptool.waitForFinished(60000));
        const QString out = QString::fromUtf8(ipptool.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("job-state"))) << out.toStdString();
        const QRegularExpression line(
            QStringLiteral("^\\s*%1 \\([^)]*\\) = (.*)$").arg(QRegularExpression::escape(name)),
            QRegularExpression::MultilineOption);
        return line.match(out).captured(1).trimmed();
    }

    // What the queue's pdftopdf filter makes of the job on the paper, with the job's own page
    // choices, as a real printer's queue would run it.
    QString filteredByTheQueue(const QString& job, const QTemporaryDir& out) const
    {
        QStringList options{QStringLiteral("media=A4")};
        for (const QString& name : {QStringLiteral("page-ranges"), QStringLiteral("page-set")}) {
            const QString value = jobAttribute(job, name);
            if (!value.isEmpty())
                options << name + u'=' + value;
        }
        const QString paper = out.filePath(QStringLiteral("paper.pdf"));
        QProcess pdftopdf;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PPD"), scheduler->ppdPath());
        pdftopdf.setProcessEnvironment(env);
        pdftopdf.setStandardOutputFile(paper);
        pdftopdf.start(QStringLiteral("/usr/lib/cups/filter/pdftopdf"),
                       {QStringLiteral("1"), QStringLiteral("user"), QStringLiteral("title"),
                        QStringLiteral("1"), options.join(u' '), job});
        EXPECT_TRUE(pdftopdf.waitForFinished(60000));
        EXPECT_EQ(pdftopdf.exitCode(), 0) << pdftopdf.readAllStandardError().toStdString();
        return paper;
    }

    static void expectFrame(const QString& pdf, QRectF rectCm)
    {
        test::PrintedPdf(pdf).expectFrame(rectCm.translated(kPrintableCorner));
    }
    static void expectCover(const QString& pdf, QRectF rectCm, int pictureGrey)
    {
        test::PrintedPdf(pdf).expectCover(rectCm.translated(kPrintableCorner), pictureGrey);
    }
    static int greyAt(const QString& pdf, QPointF cm) { return test::PrintedPdf(pdf).greyAt(cm); }

    CupsScheduler* scheduler = nullptr;
    int jobsBefore = 0;
    PrintService service;
    CommonDialog dialog;
    PrintContext context{dialog, service, nullptr, u'.'};
};

constexpr QRgb kOchre = qRgb(200, 200, 100);
constexpr QRgb kSky = qRgb(120, 170, 230);

enum class Path { Cover1, Cover2 };

struct PlacementCase {
    const char* name;
    Path path;
    bool landscape;
};

class CoverPlacement : public PrintThroughCups,
                       public testing::WithParamInterface<PlacementCase> {};

TEST_P(CoverPlacement, FramedPictureAtItsPlaceFromThePrintableCorner)
{
    const PlacementCase& c = GetParam();
    const CoverPrintInput input = cover(kOchre, "1", "2", 12, 12);
    ModalDialogDriver driver(ModalDialogDriver::accept);
    const PrintOutcome outcome = c.path == Path::Cover1
                                     ? printCover(context, CoverSlot::Cover1, input, c.landscape)
                                     : printCover(context, CoverSlot::Cover2, input, c.landscape);
    ASSERT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
    const QString pdf = onlyNewJob();
    ASSERT_FALSE(pdf.isEmpty());

    const QImage page = test::PrintedPdf(pdf).wholePage();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width() > page.height(), c.landscape) << page.width() << "x" << page.height();
    const QPointF corner = c.landscape ? kLandscapePrintableCorner : kPrintableCorner;
    test::PrintedPdf(pdf).expectCover(QRectF(1, 2, 12, 12).translated(corner), qGray(kOchre));
}

INSTANTIATE_TEST_SUITE_P(Covers, CoverPlacement,
                         testing::Values(PlacementCase{"Cover1Portrait", Path::Cover1, false},
                                         PlacementCase{"Cover1Landscape", Path::Cover1, true},
                                         PlacementCase{"Cover2Landscape", Path::Cover2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LandscapeTurn, EachTurnMovesThePaperMarginsToItsSides)
{
    const QMarginsF paper(12, 18, 12, 24); // left, top, right, bottom
    EXPECT_EQ(landscapeMargins(paper, LandscapeTurn::CounterClockwise), QMarginsF(24, 12, 18, 12));
    EXPECT_EQ(landscapeMargins(paper, LandscapeTurn::Clockwise), QMarginsF(18, 12, 24, 12));
}

TEST_F(PrintThroughCups, ThePrintersTurnComesFromItsPpd)
{
    EXPECT_EQ(landscapeTurnOf(scheduler->queueName()), LandscapeTurn::CounterClockwise);
    EXPECT_EQ(landscapeTurnOf(QStringLiteral("no-such-queue")), LandscapeTurn::Clockwise);
}

// What a real queue does with a landscape job: the print system's pdftopdf turns the page
// onto the portrait paper as the PPD says. The cover must then stand at its place from the
// printable corner of the turned page, on the paper itself.
TEST_F(PrintThroughCups, ATurnedLandscapePageKeepsTheCoverInsideThePrintableArea)
{
    ModalDialogDriver driver(ModalDialogDriver::accept);
    ASSERT_EQ(printCover(context, CoverSlot::Cover1, cover(kOchre, "1", "2", 12, 12), true).result,
              PrintResult::Printed);
    const QString job = onlyNewJob();
    ASSERT_FALSE(job.isEmpty());

    QTemporaryDir out;
    const QString paper = filteredByTheQueue(job, out);

    const test::PrintedPdf printed(paper);
    const QImage page = printed.wholePage();
    EXPECT_LT(page.width(), page.height()) << "the paper itself is portrait";
    // Turned counter-clockwise: the page's left edge lies along the paper's bottom edge, its
    // top along the paper's left edge.
    const double left = CupsScheduler::kMarginLeftPt * kCmPerPt;
    const double bottom =
        (CupsScheduler::kPaperHeightPt - CupsScheduler::kMarginBottomPt) * kCmPerPt;
    const double x = 1, y = 2, w = 12, h = 12;
    printed.expectCover(QRectF(left + y, bottom - x - w, h, w), qGray(kOchre));
}

// The program's printer may hold a page range (the dialog keeps one between uses); the job must
// still print its one page, whatever the print system does with the job's options.
TEST_F(PrintThroughCups, APageRangeLeftInThePrinterStillPrintsThePage)
{
    service.printer()->setPrintRange(QPrinter::PageRange);
    service.printer()->setFromTo(2, 2);
    ModalDialogDriver driver(ModalDialogDriver::accept);
    ASSERT_EQ(printCover(context, CoverSlot::Cover1, cover(kOchre, "1", "2", 12, 12), false).result,
              PrintResult::Printed);
    const QString job = onlyNewJob();
    ASSERT_FALSE(job.isEmpty());
    const QString range = jobAttribute(job, QStringLiteral("page-ranges"));
    EXPECT_TRUE(range.isEmpty()) << range.toStdString();

    QTemporaryDir out;
    expectCover(filteredByTheQueue(job, out), QRectF(1, 2, 12, 12), qGray(kOchre));
}

TEST_F(PrintThroughCups, BothCoversOnOnePageInOneJob)
{
    ModalDialogDriver driver(ModalDialogDriver::accept);
    ASSERT_EQ(printBothCovers(context, cover(kOchre, "1", "1", 12, 12),
                              cover(kSky, "1", "14", 12, 12), false)
                  .result,
              PrintResult::Printed);
    const QString pdf = onlyNewJob();
    ASSERT_FALSE(pdf.isEmpty());
    expectCover(pdf, QRectF(1, 1, 12, 12), qGray(kOchre));
    expectCover(pdf, QRectF(1, 14, 12, 12), qGray(kSky));
}

TEST_F(PrintThroughCups, OverlappingCoverTwoLiesOnTop)
{
    ModalDialogDriver driver(ModalDialogDriver::accept);
    ASSERT_EQ(printBothCovers(context, cover(kOchre, "1", "1", 12, 12),
                              cover(kSky, "5", "5", 12, 12), false)
                  .result,
              PrintResult::Printed);
    const QString pdf = onlyNewJob();
    ASSERT_FALSE(pdf.isEmpty());
    expectFrame(pdf, QRectF(5, 5, 12, 12));
    // Cover 1's picture and its right and bottom frame lines are hidden under cover 2.
    const QPointF corner = kPrintableCorner;
    EXPECT_NEAR(greyAt(pdf, corner + QPointF(3, 3)), qGray(kOchre), kGreySlack);
    EXPECT_NEAR(greyAt(pdf, corner + QPointF(13, 9)), qGray(kSky), kGreySlack);
    EXPECT_NEAR(greyAt(pdf, corner + QPointF(9, 13)), qGray(kSky), kGreySlack);
}

TEST_F(PrintThroughCups, CancelledDialogSendsNoJob)
{
    ModalDialogDriver driver(
        {ModalDialogDriver::reject, ModalDialogDriver::reject, ModalDialogDriver::reject});
    const CoverPrintInput input = cover(kOchre, "1", "2", 12, 12);
    EXPECT_EQ(printCover(context, CoverSlot::Cover1, input, false).result, PrintResult::Cancelled);
    EXPECT_EQ(printCover(context, CoverSlot::Cover2, input, true).result, PrintResult::Cancelled);
    EXPECT_EQ(printBothCovers(context, input, input, false).result, PrintResult::Cancelled);
    EXPECT_EQ(driver.handledCount(), 3);
    EXPECT_EQ(newJobs(), 0);
}

TEST_F(PrintThroughCups, PositionThatIsNoNumberSendsNoJob)
{
    ModalDialogDriver driver(
        {ModalDialogDriver::accept, ModalDialogDriver::accept, ModalDialogDriver::accept});
    const CoverPrintInput good = cover(kOchre, "1", "2", 12, 12);
    EXPECT_EQ(printCover(context, CoverSlot::Cover1, cover(kOchre, "", "2", 12, 12), false).result,
              PrintResult::BadPosition);
    // Cover 2 fails after cover 1 was drawn: that half page must not come out either.
    EXPECT_EQ(printBothCovers(context, good, cover(kSky, "1", "x", 12, 12), false).result,
              PrintResult::BadPosition);
    EXPECT_EQ(driver.handledCount(), 2);
    EXPECT_EQ(newJobs(), 0);

    // The next print sends only its own page.
    ASSERT_EQ(printCover(context, CoverSlot::Cover2, cover(kSky, "1", "15", 12, 12), false).result,
              PrintResult::Printed);
    const QString pdf = onlyNewJob();
    ASSERT_FALSE(pdf.isEmpty());
    expectCover(pdf, QRectF(1, 15, 12, 12), qGray(kSky));
    EXPECT_EQ(greyAt(pdf, kPrintableCorner + QPointF(7, 8)), kPaper);
}

// Queues of a test's own beside the scheduler's default one, removed afterwards.
class OwnQueues : public PrintThroughCups {
protected:
    void TearDown() override
    {
        for (const QString& queue : added)
            scheduler->removeQueue(queue);
    }

    QString addQueue(const QString& name)
    {
        EXPECT_TRUE(scheduler->addQueue(name)) << scheduler->errorString().toStdString();
        added << name;
        return name;
    }

    // Prints cover 1 on the queue chosen in the dialog; whileShown runs before it is confirmed.
    PrintOutcome printOn(const QString& queue, const std::function<void()>& whileShown = {})
    {
        service.printer()->setPrinterName(queue);
        ModalDialogDriver driver([&](QWidget* dialog) {
            if (whileShown)
                whileShown();
            ModalDialogDriver::accept(dialog);
        });
        const PrintOutcome outcome =
            printCover(context, CoverSlot::Cover1, cover(kOchre, "1", "2", 12, 12), false);
        EXPECT_EQ(driver.handledCount(), 1);
        return outcome;
    }

    QStringList added;
};

// The printer is the user's choice in the dialog: the next dialog offers the queue chosen last
// in this run, each job goes to the queue chosen for it, and the system's default printer is
// never changed.
TEST_F(OwnQueues, EachJobGoesToTheQueueChosenForItAndTheNextDialogOffersIt)
{
    const QString other = addQueue(QStringLiteral("sleevium-second"));
    const QString first = scheduler->queueName();
    ASSERT_EQ(QPrinterInfo::defaultPrinterName(), first);
    // Chooses a queue in the dialog's own printer list; what the list showed first is kept.
    const auto printChoosing = [&](const QString& queue, QString* offered) {
        ModalDialogDriver driver([&](QWidget* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            if (!printers) {
                ModalDialogDriver::reject(dialog);
                return;
            }
            *offered = printers->currentText();
            printers->setCurrentIndex(printers->findText(queue));
            ModalDialogDriver::accept(dialog);
        });
        const PrintOutcome outcome =
            printCover(context, CoverSlot::Cover1, cover(kOchre, "1", "2", 12, 12), false);
        EXPECT_EQ(driver.handledCount(), 1);
        EXPECT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
    };
    const int onFirst = scheduler->jobCount(first);
    const int onOther = scheduler->jobCount(other);
    QString offered;
    printChoosing(other, &offered);
    EXPECT_EQ(offered, first) << "the first dialog offers the system's default";
    EXPECT_EQ(scheduler->jobCount(other), onOther + 1);
    EXPECT_EQ(scheduler->jobCount(first), onFirst);
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), first);

    printChoosing(other, &offered);
    EXPECT_EQ(offered, other) << "the next dialog offers the queue chosen last";
    EXPECT_EQ(scheduler->jobCount(other), onOther + 2);

    printChoosing(first, &offered);
    EXPECT_EQ(offered, other);
    EXPECT_EQ(scheduler->jobCount(first), onFirst + 1);
    EXPECT_EQ(scheduler->jobCount(other), onOther + 2);
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), first) << "the system's default is left alone";
}

TEST_F(OwnQueues, AQueueThatRefusesJobsIsToldAndPrintsOnceItTakesThemAgain)
{
    const QString queue = addQueue(QStringLiteral("sleevium-refusing"));
    ASSERT_TRUE(scheduler->setAcceptingJobs(queue, false, QStringLiteral("out of paper")));
    const int before = scheduler->jobCount(queue);

    const PrintOutcome refused = printOn(queue);
    EXPECT_EQ(refused.result, PrintResult::PrinterFailed);
    EXPECT_EQ(refused.job.status, PrintJobResult::Status::Refused);
    EXPECT_EQ(refused.job.printer, queue);
    EXPECT_EQ(failureMessage(refused),
              QStringLiteral("Cover 1 was not printed: the printer \"sleevium-refusing\" did not "
                             "take the job. The print system said: %1")
                  .arg(refused.job.reason))
        << failureMessage(refused).toStdString();
    EXPECT_TRUE(refused.job.reason.contains(QStringLiteral("not accepting jobs")))
        << refused.job.reason.toStdString();
    EXPECT_EQ(scheduler->jobCount(queue), before);
    EXPECT_EQ(newJobs(), 0);

    ASSERT_TRUE(scheduler->setAcceptingJobs(queue, true));
    const PrintOutcome printed = printOn(queue);
    EXPECT_EQ(printed.result, PrintResult::Printed) << failureMessage(printed).toStdString();
    EXPECT_TRUE(failureMessage(printed).isEmpty());
    EXPECT_EQ(scheduler->jobCount(queue), before + 1);
}

TEST_F(OwnQueues, AQueueRemovedAfterTheDialogIsTold)
{
    const QString queue = addQueue(QStringLiteral("sleevium-going"));
    const PrintOutcome outcome = printOn(queue, [&] { scheduler->removeQueue(queue); });
    EXPECT_EQ(outcome.result, PrintResult::PrinterFailed);
    EXPECT_EQ(outcome.job.printer, queue);
    EXPECT_EQ(outcome.job.status, PrintJobResult::Status::Refused);
    EXPECT_EQ(failureMessage(outcome),
              QStringLiteral("Cover 1 was not printed: the printer \"sleevium-going\" did not "
                             "take the job. The print system said: There is no such printer "
                             "(any more)."))
        << failureMessage(outcome).toStdString();
    EXPECT_EQ(newJobs(), 0);
}

TEST_F(OwnQueues, AJobThatCannotBeStartedIsTold)
{
    // Qt spools the page into the temporary folder before it hands it to the print system.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nonexistent-sleevium-spool");
    const PrintOutcome outcome = printOn(scheduler->queueName());
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    EXPECT_EQ(outcome.result, PrintResult::PrinterFailed);
    EXPECT_EQ(outcome.job.status, PrintJobResult::Status::NotStarted);
    EXPECT_EQ(failureMessage(outcome),
              QStringLiteral("Cover 1 was not printed: the print job for the printer "
                             "\"sleevium-test\" could not be started."));
    EXPECT_EQ(newJobs(), 0);

    // The next print starts afresh.
    const PrintOutcome next = printOn(scheduler->queueName());
    EXPECT_EQ(next.result, PrintResult::Printed) << failureMessage(next).toStdString();
    EXPECT_EQ(newJobs(), 1);
}

TEST_F(OwnQueues, AnEarlierFailureOfTheThreadIsNotTakenForTheJobs)
{
    // A question about a queue that is not there leaves a failing status behind.
    landscapeTurnOf(QStringLiteral("no-such-queue"));
    ASSERT_GE(int(cupsLastError()), 0x0400) << cupsLastErrorString();
    const PrintOutcome outcome = printOn(scheduler->queueName());
    EXPECT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
    EXPECT_EQ(newJobs(), 1);
}

} // namespace
