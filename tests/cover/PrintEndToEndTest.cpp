// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through a real CUPS scheduler: the job's PDF is rasterised and measured, for the
// program's own PDF and for Qt's printer alike; the job's options are read back from the
// scheduler; a scheduler stopped mid-print is answered.
#include "ChildProcess.h"
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "PrintedPdf.h"
#include "RendererNames.h"
#include "TestNames.h"
#include "TestPictures.h"
#include "cover/CoverPrinting.h"
#include "model/NumberRules.h"
#include "platform/CommonDialog.h"
#include "platform/PrintService.h"
#include "platform/PrintableArea.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cups/cups.h>
#include <thread>

using namespace sleevium;
using test::CupsScheduler;
using test::ModalDialogDriver;
using Renderer = PrintService::Renderer;

namespace {

constexpr double kCmPerPt = CupsScheduler::kCmPerPt;
constexpr QPointF kPrintableCorner = CupsScheduler::kPrintableCornerCm;
constexpr QPointF kLandscapePrintableCorner = CupsScheduler::kLandscapePrintableCornerCm;

constexpr int kPaper = test::PrintedPdf::kPaper;
constexpr int kGreySlack = test::PrintedPdf::kGreySlack;

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

const auto kBothRenderers = testing::Values(Renderer::OwnPdf, Renderer::QtPrinter);

// A queue with what office printers offer: two papers, two-sided printing, a colour choice.
constexpr char kOfficePpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SLVOFFIC.PPD"
*Manufacturer: "Sleevium"
*Product: "(Sleevium Office Printer)"
*ModelName: "Sleevium Office Printer"
*ShortNickName: "Sleevium Office Printer"
*NickName: "Sleevium Office Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 24 583 824"
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: "<</cupsColorSpace 1>>setpagedevice"
*ColorModel Gray/Grayscale: "<</cupsColorSpace 0>>setpagedevice"
*CloseUI: *ColorModel
)PPD";

class CupsJobs : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler = test::CupsEnvironment::scheduler();
        ASSERT_TRUE(scheduler && scheduler->isRunning());
        service.setQuestionOwner(nullptr, test::kTitle);
        jobsBefore = scheduler->jobCount();
        filesBefore = int(scheduler->waitForJobFiles().size());
    }
    void TearDown() override
    {
        scheduler->resume();
        for (const QString& queue : added)
            scheduler->removeQueue(queue);
    }

    void useRenderer(Renderer chosen)
    {
        renderer = chosen;
        service.setRenderer(chosen);
    }

    static CoverPrintInput cover(QRgb colour, const char* x, const char* y, float w, float h)
    {
        return {test::solidPicture(QColor(colour)), QString::fromLatin1(x), QString::fromLatin1(y),
                w / 2, h / 2};
    }
    // The one new job's document, unchanged by the queue: the PDF the renderer wrote.
    QString onlyNewJob()
    {
        const QStringList files = scheduler->waitForJobFiles();
        EXPECT_EQ(newJobs(), 1) << scheduler->errorLog().toStdString();
        EXPECT_EQ(files.size(), filesBefore + 1);
        if (files.isEmpty())
            return {};
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {files.constLast()});
        EXPECT_TRUE(pdfinfo.waitForFinished(60000)) << "pdfinfo did not finish";
        EXPECT_EQ(pdfinfo.exitCode(), 0) << pdfinfo.readAllStandardError().toStdString();
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput()).simplified();
        EXPECT_TRUE(info.contains(renderer == Renderer::OwnPdf
                                      ? QStringLiteral("Producer: Sleevium")
                                      : QStringLiteral("Producer: Qt 6")))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Title: Sleevium")));
        EXPECT_TRUE(info.contains(QStringLiteral("Pages: 1")));
        return files.constLast();
    }
    int newJobs() { return jobsOnQueue() - jobsBefore; }
    int jobsOnQueue()
    {
        return countedQueue.isEmpty() ? scheduler->jobCount() : scheduler->jobCount(countedQueue);
    }
    // Jobs to this queue are counted from now on (the default queue when empty).
    void countJobsOn(const QString& name)
    {
        countedQueue = name;
        jobsBefore = jobsOnQueue();
    }
    int newJobFiles() { return int(scheduler->waitForJobFiles().size()) - filesBefore; }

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

    QString addQueue(const QString& name, const QByteArray& ppd = {})
    {
        EXPECT_TRUE(scheduler->addQueue(name, ppd)) << scheduler->errorString().toStdString();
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

    static constexpr QRgb kOchre = qRgb(200, 200, 100);
    static constexpr QRgb kSky = qRgb(120, 170, 230);

    CupsScheduler* scheduler = nullptr;
    int jobsBefore = 0;
    int filesBefore = 0;
    QStringList added;
    QString countedQueue;
    Renderer renderer = Renderer::OwnPdf;
    PrintService service;
    CommonDialog dialog;
    PrintContext context{dialog, service, nullptr, u'.'};
};

// Each test of a printed page runs on both renderers.
class PrintThroughCups : public CupsJobs, public testing::WithParamInterface<Renderer> {
protected:
    void SetUp() override
    {
        CupsJobs::SetUp();
        useRenderer(GetParam());
    }
};

enum class Path { Cover1, Cover2 };

struct PlacementCase {
    const char* name;
    Path path;
    bool landscape;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class CoverPlacement : public CupsJobs,
                       public testing::WithParamInterface<std::tuple<PlacementCase, Renderer>> {
protected:
    void SetUp() override
    {
        CupsJobs::SetUp();
        useRenderer(std::get<1>(GetParam()));
    }
};

TEST_P(CoverPlacement, FramedPictureAtItsPlaceFromThePrintableCorner)
{
    const PlacementCase& c = std::get<0>(GetParam());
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

INSTANTIATE_TEST_SUITE_P(
    Covers, CoverPlacement,
    testing::Combine(testing::Values(PlacementCase{"Cover1Portrait", Path::Cover1, false},
                                     PlacementCase{"Cover1Landscape", Path::Cover1, true},
                                     PlacementCase{"Cover2Landscape", Path::Cover2, true}),
                     kBothRenderers),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               test::rendererName(std::get<1>(info.param));
    });

// The two renderers put the frame on the same lines, portrait and landscape.
TEST_F(CupsJobs, BothRenderersDrawTheFrameOnTheSameLines)
{
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        std::vector<double> lines[2];
        for (const Renderer chosen : {Renderer::QtPrinter, Renderer::OwnPdf}) {
            useRenderer(chosen);
            jobsBefore = scheduler->jobCount();
            filesBefore = int(scheduler->waitForJobFiles().size());
            ModalDialogDriver driver(ModalDialogDriver::accept);
            ASSERT_EQ(printCover(context, CoverSlot::Cover2,
                                 cover(kSky, "2.54", "1.1", 12.1f, 9.3f), landscape)
                          .result,
                      PrintResult::Printed);
            const test::PrintedPdf pdf(onlyNewJob());
            const QPointF c = landscape ? kLandscapePrintableCorner : kPrintableCorner;
            const QRectF r = QRectF(2.54, 1.1, 12.1, 9.3).translated(c);
            auto& measured = lines[chosen == Renderer::OwnPdf];
            measured = {pdf.lineCm(Qt::Vertical, r.left(), r.center().y()),
                        pdf.lineCm(Qt::Vertical, r.right(), r.center().y()),
                        pdf.lineCm(Qt::Horizontal, r.top(), r.center().x()),
                        pdf.lineCm(Qt::Horizontal, r.bottom(), r.center().x())};
        }
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(lines[0][i], lines[1][i], test::PrintedPdf::kToleranceCm) << i;
    }
}

TEST(LandscapeTurn, EachTurnMovesThePaperMarginsToItsSides)
{
    const QMarginsF paper(12, 18, 12, 24); // left, top, right, bottom
    EXPECT_EQ(landscapeMargins(paper, LandscapeTurn::CounterClockwise), QMarginsF(24, 12, 18, 12));
    EXPECT_EQ(landscapeMargins(paper, LandscapeTurn::Clockwise), QMarginsF(18, 12, 24, 12));
}

TEST_F(CupsJobs, ThePrintersTurnComesFromItsPpd)
{
    EXPECT_EQ(landscapeTurnOf(scheduler->queueName()), LandscapeTurn::CounterClockwise);
    EXPECT_EQ(landscapeTurnOf(QStringLiteral("no-such-queue")), LandscapeTurn::Clockwise);
}

// What a real queue does with a landscape job: the print system's pdftopdf turns the page
// onto the portrait paper as the PPD says. The cover must then stand at its place from the
// printable corner of the turned page, on the paper itself.
TEST_P(PrintThroughCups, ATurnedLandscapePageKeepsTheCoverInsideThePrintableArea)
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
TEST_P(PrintThroughCups, APageRangeLeftInThePrinterStillPrintsThePage)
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

TEST_P(PrintThroughCups, BothCoversOnOnePageInOneJob)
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

TEST_P(PrintThroughCups, OverlappingCoverTwoLiesOnTop)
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

TEST_P(PrintThroughCups, CancelledDialogSendsNoJob)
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

TEST_P(PrintThroughCups, PositionThatIsNoNumberSendsNoJob)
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

// The printer is the user's choice in the dialog: the next dialog offers the queue chosen last
// in this run, each job goes to the queue chosen for it, and the system's default printer is
// never changed.
TEST_P(PrintThroughCups, EachJobGoesToTheQueueChosenForItAndTheNextDialogOffersIt)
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

// Queues of other papers and margins (points: left, top, right, bottom).
struct PaperQueue {
    const char* name;
    const char* paper;
    QSizeF sizePt;
    QMarginsF marginsPt;
};

const PaperQueue kPaperQueues[] = {
    {"sleevium-a5", "A5", {420, 595}, {30, 40, 20, 50}},
    {"sleevium-legal", "Legal", {612, 1008}, {18, 36, 24, 12}},
    {"sleevium-wide", "A4", {595, 842}, {60, 70, 50, 40}},
};

// The page size of a job's PDF in points, as pdfinfo reads it.
QSizeF pageSizeOf(const QString& pdf)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(pdfinfo.waitForFinished(60000));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
            .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A printer chosen in the dialog prints on its own default paper, measured from its own
// printable corner, whichever printer and paper came before it (Qt's dialog keeps the previous
// printer's paper and margins otherwise).
TEST_P(PrintThroughCups, APrinterChosenInTheDialogPrintsOnItsOwnPaperFromItsOwnCorner)
{
    for (const PaperQueue& q : kPaperQueues)
        addQueue(QLatin1String(q.name),
                 CupsScheduler::onePaperPpd(QLatin1String(q.paper), q.sizePt, q.marginsPt));
    // Every switch in both directions: A5, Legal, the wide A4, A5, the wide A4, Legal, A5.
    for (const int i : {0, 1, 2, 0, 2, 1, 0}) {
        const PaperQueue& q = kPaperQueues[i];
        SCOPED_TRACE(q.name);
        countJobsOn(QLatin1String(q.name));
        filesBefore = int(scheduler->waitForJobFiles().size());
        ModalDialogDriver driver([&](QWidget* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            if (printers)
                printers->setCurrentIndex(printers->findText(QLatin1String(q.name)));
            ModalDialogDriver::accept(dialog);
        });
        const PrintOutcome outcome =
            printCover(context, CoverSlot::Cover1, cover(kOchre, "1", "2", 12, 12), false);
        ASSERT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
        const QString pdf = onlyNewJob();
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(pageSizeOf(pdf), q.sizePt);
        const QPointF corner(q.marginsPt.left() * CupsScheduler::kCmPerPt,
                             q.marginsPt.top() * CupsScheduler::kCmPerPt);
        test::PrintedPdf(pdf).expectFrame(QRectF(1, 2, 12, 12).translated(corner));
    }
}

// The queue's own reason for refusing jobs is told with what the print system said.
TEST_P(PrintThroughCups, AQueueThatRefusesJobsIsToldWithItsReasonAndPrintsOnceItTakesThemAgain)
{
    const QString queue = addQueue(QStringLiteral("sleevium-refusing"));
    ASSERT_TRUE(scheduler->setAcceptingJobs(queue, false, QStringLiteral("out of paper")));
    const int before = scheduler->jobCount(queue);

    const PrintOutcome refused = printOn(queue);
    EXPECT_EQ(refused.result, PrintResult::PrinterFailed);
    EXPECT_EQ(refused.job.status, PrintJobResult::Status::Refused);
    EXPECT_EQ(refused.job.printer, queue);
    EXPECT_EQ(refused.job.reason,
              QStringLiteral("Destination \"sleevium-refusing\" is not accepting jobs."));
    EXPECT_EQ(failureMessage(refused),
              QStringLiteral("Cover 1 was not printed: the printer \"sleevium-refusing\" did not "
                             "take the job. The print system said: Destination "
                             "\"sleevium-refusing\" is not accepting jobs. The printer's reason: "
                             "out of paper."))
        << failureMessage(refused).toStdString();
    EXPECT_EQ(scheduler->jobCount(queue), before);
    EXPECT_EQ(newJobs(), 0);

    ASSERT_TRUE(scheduler->setAcceptingJobs(queue, true));
    const PrintOutcome printed = printOn(queue);
    EXPECT_EQ(printed.result, PrintResult::Printed) << failureMessage(printed).toStdString();
    EXPECT_TRUE(failureMessage(printed).isEmpty());
    EXPECT_EQ(scheduler->jobCount(queue), before + 1);
}

TEST_P(PrintThroughCups, AQueueRemovedAfterTheDialogIsTold)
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

// How each choice of the dialog is set and what the scheduler has on the job for it.
struct OptionCase {
    const char* name;
    // The queue printed on: the first one, or one with two papers, two-sided printing and a
    // colour choice.
    bool office;
    // Answers for the print dialog (and its Properties dialog, when the choice is there).
    std::function<std::deque<ModalDialogDriver::Action>()> answers;
    const char* attribute;
    const char* value;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class DialogChoices : public CupsJobs,
                      public testing::WithParamInterface<std::tuple<OptionCase, Renderer>> {
protected:
    void SetUp() override
    {
        CupsJobs::SetUp();
        useRenderer(std::get<1>(GetParam()));
    }
};

// An answer that sets something in the print dialog, then prints.
ModalDialogDriver::Action inPrintDialog(const std::function<void(QWidget*)>& set)
{
    return [set](QWidget* dialog) {
        set(dialog);
        ModalDialogDriver::accept(dialog);
    };
}

// Answers that open the print dialog's Properties, set something there, confirm both.
std::deque<ModalDialogDriver::Action> inProperties(const std::function<void(QWidget*)>& set)
{
    return {[](QWidget* dialog) {
                auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
                ASSERT_TRUE(properties);
                // Shown once this answer has returned: the driver answers it next.
                QTimer::singleShot(0, properties, &QPushButton::click);
            },
            [set](QWidget* properties) {
                set(properties);
                ModalDialogDriver::accept(properties);
            },
            ModalDialogDriver::accept};
}

template <typename Widget> Widget* child(QWidget* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

void chooseItem(QComboBox* combo, const QString& text)
{
    ASSERT_TRUE(combo);
    const int index = combo->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

TEST_P(DialogChoices, ReachTheJobAsTheSchedulerHasIt)
{
    const OptionCase& c = std::get<0>(GetParam());
    const QString printer =
        c.office ? addQueue(QStringLiteral("sleevium-office"), kOfficePpd) : scheduler->queueName();
    countJobsOn(printer);
    service.printer()->setPrinterName(printer);
    ModalDialogDriver driver(c.answers());
    const PrintOutcome outcome =
        printCover(context, CoverSlot::Cover1, cover(kOchre, "1", "2", 12, 12), false);
    ASSERT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
    EXPECT_EQ(driver.pendingCount(), 0);
    const QString job = onlyNewJob();
    ASSERT_FALSE(job.isEmpty());
    EXPECT_EQ(jobAttribute(job, QLatin1String(c.attribute)), QLatin1String(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, DialogChoices,
    testing::Combine(
        testing::Values(OptionCase{"Copies", false,
                                   [] {
                                       return std::deque{inPrintDialog([](QWidget* d) {
                                           child<QSpinBox>(d, "copies")->setValue(3);
                                           child<QCheckBox>(d, "collate")->setChecked(false);
                                       })};
                                   },
                                   "copies", "3"},
                        OptionCase{"Collate", false,
                                   [] {
                                       return std::deque{inPrintDialog([](QWidget* d) {
                                           child<QSpinBox>(d, "copies")->setValue(2);
                                           child<QCheckBox>(d, "collate")->setChecked(true);
                                       })};
                                   },
                                   "Collate", "true"},
                        OptionCase{"Sides", true,
                                   [] {
                                       return std::deque{inPrintDialog([](QWidget* d) {
                                           child<QRadioButton>(d, "duplexLong")->setChecked(true);
                                       })};
                                   },
                                   "sides", "two-sided-long-edge"},
                        OptionCase{"Media", true,
                                   [] {
                                       return inProperties([](QWidget* p) {
                                           chooseItem(child<QComboBox>(p, "pageSizeCombo"),
                                                      QStringLiteral("US Letter"));
                                       });
                                   },
                                   "media", "Letter"},
                        OptionCase{"ColorModel", true,
                                   [] {
                                       return inProperties([](QWidget* p) {
                                           auto* page = child<QWidget>(p, "cupsPropertiesPage");
                                           for (QComboBox* combo :
                                                page->findChildren<QComboBox*>()) {
                                               if (combo->findText(QStringLiteral("Grayscale")) >=
                                                   0)
                                                   chooseItem(combo, QStringLiteral("Grayscale"));
                                           }
                                       });
                                   },
                                   "ColorModel", "Gray"},
                        OptionCase{"NumberUp", false,
                                   [] {
                                       return inProperties([](QWidget* p) {
                                           chooseItem(child<QComboBox>(p, "pagesPerSheetCombo"),
                                                      QStringLiteral("2"));
                                       });
                                   },
                                   "number-up", "2"}),
        kBothRenderers),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               test::rendererName(std::get<1>(info.param));
    });

// Qt's printer spools the page into the temporary folder before it hands it to the print
// system; the program's own PDF goes straight into the job.
TEST_F(CupsJobs, AQtPrinterJobThatCannotBeStartedIsTold)
{
    useRenderer(Renderer::QtPrinter);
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

TEST_F(CupsJobs, AnEarlierFailureOfTheThreadIsNotTakenForAQtPrinterJobs)
{
    useRenderer(Renderer::QtPrinter);
    // A question about a queue that is not there leaves a failing status behind.
    landscapeTurnOf(QStringLiteral("no-such-queue"));
    ASSERT_GE(int(cupsLastError()), 0x0400) << cupsLastErrorString();
    const PrintOutcome outcome = printOn(scheduler->queueName());
    EXPECT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
    EXPECT_EQ(newJobs(), 1);
}

// A print service that does not answer is found out before the printer dialog, off the
// window's thread: no dialog, a message, nothing printed.
TEST_F(CupsJobs, AStoppedPrintServiceIsToldBeforeThePrinterDialog)
{
    service.setSettings({std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    ASSERT_TRUE(scheduler->suspend());
    ModalDialogDriver driver(std::deque<ModalDialogDriver::Action>{});
    const PrintOutcome outcome = printBothCovers(context, cover(kOchre, "1", "1", 12, 12),
                                                 cover(kSky, "1", "14", 12, 12), false);
    EXPECT_TRUE(scheduler->resume());
    EXPECT_EQ(driver.handledCount(), 0);
    EXPECT_EQ(outcome.result, PrintResult::PrinterFailed);
    EXPECT_EQ(outcome.job.status, PrintJobResult::Status::NotAnswering);
    EXPECT_EQ(failureMessage(outcome),
              QStringLiteral("The print service is not answering, so covers 1 and 2 were not "
                             "printed. It may be busy or stuck: wait a moment and print again, or "
                             "restart the print service (CUPS)."));
    EXPECT_EQ(newJobs(), 0);
}

TEST_F(CupsJobs, APrintServiceThatIsNotThereIsToldAsNotRunning)
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    // Each question goes out on a thread of its own, which reads the server afresh.
    qputenv("CUPS_SERVER", QFile::encodeName(QDir::tempPath() + QStringLiteral("/no-cups.sock")));
    ModalDialogDriver driver(std::deque<ModalDialogDriver::Action>{});
    const PrintOutcome outcome =
        printCover(context, CoverSlot::Cover2, cover(kOchre, "1", "2", 12, 12), false);
    qputenv("CUPS_SERVER", server);
    EXPECT_EQ(driver.handledCount(), 0);
    EXPECT_EQ(outcome.job.status, PrintJobResult::Status::NotRunning);
    EXPECT_EQ(failureMessage(outcome),
              QStringLiteral("The print service is not running, so cover 2 was not printed. "
                             "Start the print service (CUPS), then print again."));
}

// A noise picture whose lossless PDF takes a while to write, so the print service can be
// stopped halfway through the document.
Picture largeNoisePicture()
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return Picture::fromEncoded(bytes);
}

// Stops the scheduler once a document begins to arrive in it, from a thread of its own.
class StopWhenTheDocumentArrives {
public:
    explicit StopWhenTheDocumentArrives(CupsScheduler& scheduler)
        : m_thread([this, &scheduler] {
            const QDir folder(scheduler.spoolFolder());
            const QRegularExpression arriving(QStringLiteral("^[0-9a-f]{8}$"));
            const QDeadlineTimer deadline(60000);
            while (!m_stop && !deadline.hasExpired()) {
                for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
                    if (arriving.match(file.fileName()).hasMatch() && file.size() > 0) {
                        m_stopped = scheduler.suspend();
                        return;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~StopWhenTheDocumentArrives()
    {
        m_stop = true;
        m_thread.join();
    }
    bool stopped() const { return m_stopped; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
};

enum class StopAt { BeforeTheJob, HalfwayThroughTheDocument };
enum class Answer { KeepWaiting, ResumeAndKeepWaiting, ResumeOnly, Cancel };

struct StallCase {
    const char* name;
    StopAt stop;
    std::vector<Answer> answers;
    bool printed;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class StoppedMidPrint : public CupsJobs, public testing::WithParamInterface<StallCase> {};

// The job is written off the window's thread: a print service that stops taking it brings a
// question after the stall time-out; the print goes on when it answers again, or is withdrawn
// when the user cancels it, and nothing half-sent stays queued.
TEST_P(StoppedMidPrint, AsksToKeepWaitingOrCancelAndLeavesNothingHalfSent)
{
    const StallCase& c = GetParam();
    useRenderer(Renderer::OwnPdf);
    service.setSettings({std::chrono::milliseconds(5000), std::chrono::milliseconds(300)});
    const bool halfway = c.stop == StopAt::HalfwayThroughTheDocument;
    CoverPrintInput input = cover(kOchre, "1", "2", 12, 12);
    if (halfway)
        input.picture = largeNoisePicture();
    std::unique_ptr<StopWhenTheDocumentArrives> stopper;
    service.setSendingObserver([&](const RecordedPage&) {
        if (halfway)
            stopper = std::make_unique<StopWhenTheDocumentArrives>(*scheduler);
        else
            EXPECT_TRUE(scheduler->suspend());
    });
    std::deque<ModalDialogDriver::Action> answers{ModalDialogDriver::accept};
    QStringList asked;
    for (const Answer answer : c.answers) {
        answers.push_back([&, answer](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_TRUE(box);
            asked << box->text();
            if (answer == Answer::ResumeAndKeepWaiting || answer == Answer::ResumeOnly)
                scheduler->resume();
            // A box left open goes away by itself once the job moves again.
            if (answer == Answer::ResumeOnly)
                return;
            ModalDialogDriver::pressButton(answer == Answer::Cancel
                                               ? QStringLiteral("Cancel Print")
                                               : QStringLiteral("Keep Waiting"))(box);
        });
    }
    ModalDialogDriver driver(answers);
    const PrintOutcome outcome = printCover(context, CoverSlot::Cover1, input, false);
    if (stopper) {
        EXPECT_TRUE(stopper->stopped());
    }
    stopper.reset();
    EXPECT_TRUE(scheduler->resume());
    EXPECT_EQ(driver.handledCount(), int(c.answers.size()) + 1);
    EXPECT_EQ(driver.pendingCount(), 0);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.constFirst(),
              QStringLiteral("The print service is not taking the print job for the printer "
                             "\"sleevium-test\": nothing has moved for 1 second. Keep waiting "
                             "for it, or cancel the print? A cancelled print is withdrawn from "
                             "the print service."));
    if (c.printed) {
        ASSERT_EQ(outcome.result, PrintResult::Printed) << failureMessage(outcome).toStdString();
        expectCover(onlyNewJob(), QRectF(1, 2, 12, 12), qGray(kOchre));
        return;
    }
    EXPECT_EQ(outcome.result, PrintResult::Cancelled);
    EXPECT_TRUE(failureMessage(outcome).isEmpty());
    // Once the print service goes on, the withdrawal reaches it: no job waits and none
    // prints; a job made before the cancel is there only as cancelled.
    EXPECT_EQ(newJobFiles(), 0);
    const QString pending =
        test::runTool(QStringLiteral("lpstat"),
                      {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")},
                      60000)
            .output;
    EXPECT_TRUE(pending.trimmed().isEmpty()) << pending.toStdString();
    EXPECT_EQ(newJobs(), halfway ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedMidPrint,
    testing::Values(StallCase{"KeptWaitingUntilItGoesOn",
                              StopAt::BeforeTheJob,
                              {Answer::KeepWaiting, Answer::ResumeAndKeepWaiting},
                              true},
                    StallCase{"GoesOnWhileAsked", StopAt::BeforeTheJob, {Answer::ResumeOnly}, true},
                    StallCase{
                        "CancelledBeforeAJobIsMade", StopAt::BeforeTheJob, {Answer::Cancel}, false},
                    StallCase{"CancelledHalfwayThroughTheDocument",
                              StopAt::HalfwayThroughTheDocument,
                              {Answer::Cancel},
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Renderers, PrintThroughCups, kBothRenderers,
                         [](const auto& info) { return test::rendererName(info.param); });

} // namespace
