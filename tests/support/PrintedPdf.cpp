// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintedPdf.h"

#include "ChildProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtMath>
#include <gtest/gtest.h>

namespace sleevium::test {

namespace {

bool isFrame(int grey) { return grey < 60; }

// A generous bound on one rasterising: a hang is reported, never waited out.
constexpr int kToolWaitMs = 60000;

} // namespace

QImage PrintedPdf::rasterise(QRectF windowCm, double dpi) const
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
                    QStringLiteral("no"), QStringLiteral("-singlefile"), m_path,
                    out.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(kToolWaitMs)) {
        pdftoppm.kill();
        pdftoppm.waitForFinished(kToolWaitMs);
        ADD_FAILURE() << "pdftoppm did not finish on " << qPrintable(m_path);
        return {};
    }
    if (pdftoppm.exitStatus() != QProcess::NormalExit || pdftoppm.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed (exit code " << pdftoppm.exitCode() << ") on "
                      << qPrintable(m_path) << ": "
                      << pdftoppm.readAllStandardError().trimmed().toStdString();
        return {};
    }
    const QImage image(out.filePath(QStringLiteral("page.pgm")));
    EXPECT_FALSE(image.isNull()) << "pdftoppm wrote no page for " << qPrintable(m_path);
    return image;
}

double PrintedPdf::lineCm(Qt::Orientation line, double nearCm, double atCm) const
{
    const double dotsPerCm = kDpi / 2.54;
    const double reach = 0.1;
    const bool vertical = line == Qt::Vertical;
    const QRectF window = vertical ? QRectF(nearCm - reach, atCm, 2 * reach, 0.01)
                                   : QRectF(atCm, nearCm - reach, 0.01, 2 * reach);
    const QImage image = rasterise(window);
    if (image.isNull())
        return qQNaN();
    const int firstPixel = qFloor((vertical ? window.x() : window.y()) * dotsPerCm);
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
    return (firstPixel + sum / count + 0.5) / dotsPerCm;
}

int PrintedPdf::greyAt(QPointF cm) const
{
    const QImage image = rasterise(QRectF(cm, QSizeF(0.01, 0.01)));
    return image.isNull() ? -1 : qGray(image.pixel(0, 0));
}

void PrintedPdf::expectFrame(QRectF r) const
{
    const QPointF c = r.center();
    EXPECT_NEAR(lineCm(Qt::Vertical, r.left(), c.y()), r.left(), kToleranceCm);
    EXPECT_NEAR(lineCm(Qt::Vertical, r.right(), c.y()), r.right(), kToleranceCm);
    EXPECT_NEAR(lineCm(Qt::Horizontal, r.top(), c.x()), r.top(), kToleranceCm);
    EXPECT_NEAR(lineCm(Qt::Horizontal, r.bottom(), c.x()), r.bottom(), kToleranceCm);
}

void PrintedPdf::expectCover(QRectF r, int pictureGrey) const
{
    expectFrame(r);
    const QPointF c = r.center();
    const double step = 0.02;
    EXPECT_EQ(greyAt({r.left() - step, c.y()}), kPaper);
    EXPECT_EQ(greyAt({r.right() + step, c.y()}), kPaper);
    EXPECT_EQ(greyAt({c.x(), r.top() - step}), kPaper);
    EXPECT_EQ(greyAt({c.x(), r.bottom() + step}), kPaper);
    for (QPointF inside :
         {r.topLeft() + QPointF(step, step), r.bottomRight() - QPointF(step, step), c}) {
        EXPECT_NEAR(greyAt(inside), pictureGrey, kGreySlack) << inside.x() << ", " << inside.y();
    }
}

std::vector<ListedImage> PrintedPdf::images() const
{
    const ToolResult run =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_path}, kToolWaitMs);
    EXPECT_TRUE(run.ok) << "pdfimages on " << qPrintable(m_path) << ": "
                        << run.errors.toStdString();
    std::vector<ListedImage> images;
    // Two heading lines; then page num type width height color comp bpc enc interp object ID...
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() > 10)
            images.push_back(
                {f[2], f[5], f[8], f[3].toInt(), f[4].toInt(), f[7].toInt(), f[10].toInt()});
    }
    return images;
}

QByteArray PrintedPdf::rawStream(int object) const
{
    const ToolResult run = runTool(QStringLiteral("qpdf"),
                                   {QStringLiteral("--show-object=%1").arg(object),
                                    QStringLiteral("--raw-stream-data"), m_path},
                                   kToolWaitMs);
    EXPECT_TRUE(run.ok) << "qpdf on " << qPrintable(m_path) << ": " << run.errors.toStdString();
    return run.bytes;
}

} // namespace sleevium::test
