// Printing through a real CUPS scheduler: the job's PDF is rasterised and measured.
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "cover/NumberRules.h"
#include "print/CommonDialog.h"
#include "print/CoverPrinting.h"
#include "print/PrintService.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sleevium;
using test::CupsScheduler;
using test::ModalDialogDriver;

namespace {

constexpr double kCmPerPt = 2.54 / 72;
constexpr double kDpi = 1200;
constexpr double kDotsPerCm = kDpi / 2.54;
// A twentieth of a millimetre.
constexpr double kToleranceCm = 0.005;

const QPointF kPrintableCorner(CupsScheduler::kMarginLeftPt* kCmPerPt,
                               CupsScheduler::kMarginTopPt* kCmPerPt);

// Grey levels of the rendered page (-gray, no anti-aliasing) in a window given in cm.
QImage rasterise(const QString& pdf, QRectF windowCm, double dpi = kDpi)
{
    const double dotsPerCm = dpi / 2.54;
    QTemporaryDir out;
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"),
                    QString::number(qFloor(windowCm.x() * dotsPerCm)), QStringLiteral("-y"),
                    QString::number(qFloor(windowCm.y() * dotsPerCm)), QStringLiteral("-W"),
                    QString::number(qCeil(windowCm.width() * dotsPerCm)), QStringLiteral("-H"),
                    QString::number(qCeil(windowCm.height() * dotsPerCm)), QStringLiteral("-gray"),
                    QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                    QStringLiteral("no"), QStringLiteral("-singlefile"), pdf,
                    out.filePath(QStringLiteral("page"))});
    pdftoppm.waitForFinished(-1);
    return QImage(out.filePath(QStringLiteral("page.pgm")));
}

// The whole page at low resolution, for its size and rough content.
QImage wholePage(const QString& pdf) { return rasterise(pdf, QRectF(0, 0, 30, 30), 20); }

bool isFrame(int grey) { return grey < 60; }

// Where a frame line crosses the scan line through `atCm`, searched within 1 mm of `nearCm`
// along x (vertical line) or y (horizontal line); NaN when no line is there.
double lineCm(const QString& pdf, Qt::Orientation line, double nearCm, double atCm)
{
    const double reach = 0.1;
    const bool vertical = line == Qt::Vertical;
    const QRectF window = vertical ? QRectF(nearCm - reach, atCm, 2 * reach, 0.01)
                                   : QRectF(atCm, nearCm - reach, 0.01, 2 * reach);
    const QImage image = rasterise(pdf, window);
    if (image.isNull())
        return qQNaN();
    const int firstPixel = qFloor((vertical ? window.x() : window.y()) * kDotsPerCm);
    double sum = 0;
    int count = 0;
    const int length = vertical ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const int grey = qGray(vertical ? image.pixel(i, 0) : image.pixel(0, i));
        if (isFrame(grey)) {
            sum += i;
            ++count;
        }
    }
    if (count == 0)
        return qQNaN();
    return (firstPixel + sum / count + 0.5) / kDotsPerCm;
}

int greyAt(const QString& pdf, QPointF cm)
{
    const QImage image = rasterise(pdf, QRectF(cm, QSizeF(0.01, 0.01)));
    return image.isNull() ? -1 : qGray(image.pixel(0, 0));
}

constexpr int kPaper = 255;
// The PDF holds pictures as JPEG, and poppler's grey differs a little from Qt's.
constexpr int kGreySlack = 8;

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

class PrintThroughCups : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler = test::CupsEnvironment::scheduler();
        ASSERT_TRUE(scheduler && scheduler->isRunning());
        jobsBefore = scheduler->jobCount();
    }

    static Picture solid(QRgb colour)
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        return Picture::fromImage(image);
    }
    static CoverPrintInput cover(QRgb colour, const char* x, const char* y, float w, float h)
    {
        return {solid(colour), QString::fromLatin1(x), QString::fromLatin1(y), w / 2, h / 2};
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
        pdfinfo.waitForFinished(-1);
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        EXPECT_TRUE(info.contains(QStringLiteral("Producer:        Qt 6"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Sleevium")));
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1")));
        return files.constLast();
    }
    int newJobs() { return scheduler->jobCount() - jobsBefore; }

    // Frame lines on the rectangle's edges, measured in the middle of each side.
    static void expectFrame(const QString& pdf, QRectF rectCm)
    {
        const QRectF r = rectCm.translated(kPrintableCorner);
        const QPointF c = r.center();
        EXPECT_NEAR(lineCm(pdf, Qt::Vertical, r.left(), c.y()), r.left(), kToleranceCm);
        EXPECT_NEAR(lineCm(pdf, Qt::Vertical, r.right(), c.y()), r.right(), kToleranceCm);
        EXPECT_NEAR(lineCm(pdf, Qt::Horizontal, r.top(), c.x()), r.top(), kToleranceCm);
        EXPECT_NEAR(lineCm(pdf, Qt::Horizontal, r.bottom(), c.x()), r.bottom(), kToleranceCm);
    }

    // A printed cover alone on its part of the page: its frame, paper just outside, picture
    // just inside.
    static void expectCover(const QString& pdf, QRectF rectCm, int pictureGrey)
    {
        expectFrame(pdf, rectCm);
        const QRectF r = rectCm.translated(kPrintableCorner);
        const QPointF c = r.center();
        const double step = 0.02;
        EXPECT_EQ(greyAt(pdf, {r.left() - step, c.y()}), kPaper);
        EXPECT_EQ(greyAt(pdf, {r.right() + step, c.y()}), kPaper);
        EXPECT_EQ(greyAt(pdf, {c.x(), r.top() - step}), kPaper);
        EXPECT_EQ(greyAt(pdf, {c.x(), r.bottom() + step}), kPaper);
        for (QPointF inside :
             {r.topLeft() + QPointF(step, step), r.bottomRight() - QPointF(step, step), c}) {
            EXPECT_NEAR(greyAt(pdf, inside), pictureGrey, kGreySlack)
                << inside.x() << ", " << inside.y();
        }
    }

    CupsScheduler* scheduler = nullptr;
    int jobsBefore = 0;
    PrintService service;
    CommonDialog dialog;
    PrintContext context{dialog, service, nullptr, [](const QString& text) {
                             return numbers::valueOfNumericText(text, u'.');
                         }};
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
    const PrintResult result = c.path == Path::Cover1 ? printCover1(context, input, c.landscape)
                                                      : printCover2(context, input, c.landscape);
    ASSERT_EQ(result, PrintResult::Printed);
    const QString pdf = onlyNewJob();
    ASSERT_FALSE(pdf.isEmpty());

    const QImage page = wholePage(pdf);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width() > page.height(), c.landscape) << page.width() << "x" << page.height();
    expectCover(pdf, QRectF(1, 2, 12, 12), qGray(kOchre));
}

INSTANTIATE_TEST_SUITE_P(Covers, CoverPlacement,
                         testing::Values(PlacementCase{"Cover1Portrait", Path::Cover1, false},
                                         PlacementCase{"Cover1Landscape", Path::Cover1, true},
                                         PlacementCase{"Cover2Landscape", Path::Cover2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintThroughCups, BothCoversOnOnePageInOneJob)
{
    ModalDialogDriver driver(ModalDialogDriver::accept);
    ASSERT_EQ(printBothCovers(context, cover(kOchre, "1", "1", 12, 12),
                              cover(kSky, "1", "14", 12, 12), false),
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
                              cover(kSky, "5", "5", 12, 12), false),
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
    EXPECT_EQ(printCover1(context, input, false), PrintResult::Cancelled);
    EXPECT_EQ(printCover2(context, input, true), PrintResult::Cancelled);
    EXPECT_EQ(printBothCovers(context, input, input, false), PrintResult::Cancelled);
    EXPECT_EQ(driver.handledCount(), 3);
    EXPECT_EQ(newJobs(), 0);
}

TEST_F(PrintThroughCups, PositionThatIsNoNumberSendsNoJob)
{
    ModalDialogDriver driver(
        {ModalDialogDriver::accept, ModalDialogDriver::accept, ModalDialogDriver::accept});
    const CoverPrintInput good = cover(kOchre, "1", "2", 12, 12);
    EXPECT_EQ(printCover1(context, cover(kOchre, "", "2", 12, 12), false),
              PrintResult::BadPosition);
    // Cover 2 fails after cover 1 was drawn: that half page must not come out either.
    EXPECT_EQ(printBothCovers(context, good, cover(kSky, "1", "x", 12, 12), false),
              PrintResult::BadPosition);
    EXPECT_EQ(driver.handledCount(), 2);
    EXPECT_EQ(newJobs(), 0);

    // The next print sends only its own page.
    ASSERT_EQ(printCover2(context, cover(kSky, "1", "15", 12, 12), false), PrintResult::Printed);
    const QString pdf = onlyNewJob();
    ASSERT_FALSE(pdf.isEmpty());
    expectCover(pdf, QRectF(1, 15, 12, 12), qGray(kSky));
    EXPECT_EQ(greyAt(pdf, kPrintableCorner + QPointF(7, 8)), kPaper);
}

} // namespace
