// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own PDF of a page, read back with poppler (pdfinfo, pdfimages, pdftoppm) and
// checked by qpdf: JPEGs travel as their files' bytes, everything else comes back pixel for
// pixel.
#include "platform/PdfPage.h"
#include "ChildProcess.h"
#include "PrintedPdf.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace sleevium;

namespace {

constexpr int kToolWaitMs = 60000;
constexpr double kCmPerPt = 2.54 / 72;

QByteArray encoded(const QImage& image, const char* format, int quality = -1,
                   bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

// A JPEG segment: marker, length, body.
QByteArray segment(unsigned char marker, const QByteArray& body)
{
    QByteArray s;
    s.append(char(0xff));
    s.append(char(marker));
    const int length = int(body.size()) + 2;
    s.append(char(length >> 8));
    s.append(char(length & 0xff));
    return s + body;
}

QByteArray afterStartOfImage(QByteArray jpeg, const QByteArray& segments)
{
    return jpeg.insert(2, segments);
}

// An EXIF block that says only the orientation (1 to 8).
QByteArray exifOrientation(int orientation)
{
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, one value
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    return segment(0xe1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray iccSegment(const QByteArray& profile)
{
    return segment(0xe2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile);
}

// The first frame marker's position (C0 to C2).
qsizetype frameAt(const QByteArray& jpeg)
{
    for (qsizetype at = 2; at + 1 < jpeg.size(); ++at) {
        const auto m = static_cast<unsigned char>(jpeg[at + 1]);
        if (static_cast<unsigned char>(jpeg[at]) == 0xff && m >= 0xc0 && m <= 0xc2)
            return at;
    }
    return -1;
}

QByteArray withSegmentRemoved(QByteArray jpeg, unsigned char marker)
{
    for (qsizetype at = 2; at + 3 < jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xff)
            return jpeg;
        const int length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) |
                           static_cast<unsigned char>(jpeg[at + 3]);
        if (static_cast<unsigned char>(jpeg[at + 1]) == marker)
            return jpeg.remove(at, length + 2);
        at += length + 2;
    }
    return jpeg;
}

QByteArray pictureFile(const char* name)
{
    QFile file(QStringLiteral(SLEEVIUM_TEST_PICTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QImage noiseImage(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    }
    return image.convertToFormat(format);
}

// Noise whose alpha runs through every level, in steps of xStep across and yStep down.
QImage alphaNoiseImage(QSize size, int xStep, int yStep)
{
    QImage image = noiseImage(size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            image.setPixel(x, y,
                           qRgba(qRed(p), qGreen(p), qBlue(p), (x * xStep + y * yStep) % 256));
        }
    }
    return image;
}

QImage quadrants() { return test::quadrantImage(QSize(64, 48)); }

QByteArray baselineJpeg() { return encoded(quadrants(), "jpeg", 90); }

// One image drawn over the whole page, the page as large in points as the picture in pixels:
// rendered at 72 dpi, each image pixel is one pixel of the render.
RecordedPage wholePage(const Picture& picture)
{
    const QSize size = picture.naturalSize();
    RecordedPage page;
    page.steps.push_back(PictureStep{picture, 0, 0, float(size.width() * kCmPerPt),
                                     float(size.height() * kCmPerPt)});
    return page;
}

PrintedPage pageOf(QSizeF sizePt, QMarginsF margins = {}) { return {sizePt, margins}; }

bool writeFile(const QString& path, const RecordedPage& page, const PrintedPage& printed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool written = writePdfPage(
        page, printed, QStringLiteral("Sleevium"),
        [&](const char* data, qsizetype size) { return file.write(data, size) == size; });
    file.close();
    return written;
}

void expectValidPdf(const QString& pdf)
{
    const test::ToolResult check =
        test::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, kToolWaitMs);
    EXPECT_TRUE(check.ok) << check.bytes.toStdString() << check.errors.toStdString();
    EXPECT_TRUE(check.bytes.contains("No syntax or stream encoding errors found"))
        << check.bytes.toStdString();
}

QString pdfInfo(const QString& pdf)
{
    const test::ToolResult run = test::runTool(QStringLiteral("pdfinfo"), {pdf}, kToolWaitMs);
    EXPECT_TRUE(run.ok) << run.errors.toStdString();
    return QString::fromUtf8(run.bytes);
}

// The whole page rendered in colour, by default one point a pixel. Cairo's renderer draws an
// image that falls on whole pixels pixel for pixel; poppler's own (pdftoppm) resamples it.
QImage rendered(const QString& pdf, int dpi = 72)
{
    QTemporaryDir out;
    const QString base = out.filePath(QStringLiteral("page"));
    const test::ToolResult run =
        test::runTool(QStringLiteral("pdftocairo"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                       QStringLiteral("-antialias"), QStringLiteral("none"),
                       QStringLiteral("-singlefile"), pdf, base},
                      kToolWaitMs);
    EXPECT_TRUE(run.ok) << run.errors.toStdString();
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// What the picture looks like on white paper: its upright decode, transparency over white.
QImage onPaper(const Picture& picture)
{
    const QImage full = picture.fullImage();
    QImage paper(full.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QRgba64 p = full.pixelColor(x, y).rgba64();
            const auto over = [&](quint16 c) {
                const double a = p.alpha() / 65535.0;
                return qRound((c / 65535.0 * a + (1 - a)) * 255);
            };
            paper.setPixel(x, y, qRgb(over(p.red()), over(p.green()), over(p.blue())));
        }
    }
    return paper;
}

// The largest difference of any channel of any pixel; -1 for different sizes.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

class PdfPage : public testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The picture alone on its page, written, checked by qpdf; the PDF's path.
    QString writeAlone(const Picture& picture, const char* name = "page.pdf")
    {
        const QString pdf = path(name);
        EXPECT_TRUE(writeFile(pdf, wholePage(picture), pageOf(QSizeF(picture.naturalSize()))));
        expectValidPdf(pdf);
        return pdf;
    }

    QTemporaryDir dir;
};

struct StreamCase {
    const char* name;
    std::function<QByteArray()> bytes;
    // Components, inverted CMYK, untransformed RGB; 0 components: cannot pass through.
    int components;
    bool invertedCmyk = false;
    bool untransformedRgb = false;
    bool icc = false;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class JpegStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(JpegStreams, PassThroughOnlyWhatPdfReadersDecodeAsTheFileSays)
{
    const StreamCase& c = GetParam();
    const std::optional<JpegStream> stream = jpegStreamOf(c.bytes());
    ASSERT_EQ(stream.has_value(), c.components != 0);
    if (!stream)
        return;
    EXPECT_EQ(stream->components, c.components);
    EXPECT_EQ(stream->invertedCmyk, c.invertedCmyk);
    EXPECT_EQ(stream->untransformedRgb, c.untransformedRgb);
    EXPECT_EQ(!stream->iccProfile.isEmpty(), c.icc);
}

QByteArray withFrame(QByteArray jpeg, const std::function<void(char* frame)>& change)
{
    const qsizetype at = frameAt(jpeg);
    EXPECT_GE(at, 0);
    change(jpeg.data() + at);
    return jpeg;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegStreams,
    testing::Values(
        StreamCase{"Baseline", baselineJpeg, 3},
        StreamCase{"Progressive", [] { return encoded(quadrants(), "jpeg", 90, true); }, 3},
        StreamCase{"Grey",
                   [] {
                       return encoded(quadrants().convertToFormat(QImage::Format_Grayscale8),
                                      "jpeg", 90);
                   },
                   1},
        StreamCase{"AdobeYcck", [] { return pictureFile("quadrants-ycck.jpg"); }, 4, true},
        StreamCase{"FourComponentsWithoutAdobe",
                   [] { return withSegmentRemoved(pictureFile("quadrants-ycck.jpg"), 0xee); }, 0},
        StreamCase{"WithIccProfile",
                   [] {
                       return afterStartOfImage(
                           baselineJpeg(), iccSegment(QColorSpace(QColorSpace::SRgb).iccProfile()));
                   },
                   3, false, false, true},
        // A profile of another colour model describes nothing here.
        StreamCase{"WithIccProfileOfAnotherModel",
                   [] {
                       QByteArray grey = QColorSpace(QColorSpace::SRgb).iccProfile();
                       grey.replace(16, 4, "GRAY");
                       return afterStartOfImage(baselineJpeg(), iccSegment(grey));
                   },
                   3},
        StreamCase{"ComponentsNamedRgb",
                   [] {
                       QByteArray jpeg = withSegmentRemoved(baselineJpeg(), 0xe0);
                       // Component ids in the frame and in the scan header.
                       for (qsizetype at = 0; at + 1 < jpeg.size(); ++at) {
                           const auto m = static_cast<unsigned char>(jpeg[at + 1]);
                           if (static_cast<unsigned char>(jpeg[at]) != 0xff)
                               continue;
                           if (m == 0xc0) {
                               for (int i = 0; i < 3; ++i)
                                   jpeg[at + 10 + 3 * i] = "RGB"[i];
                           } else if (m == 0xda) {
                               for (int i = 0; i < 3; ++i)
                                   jpeg[at + 5 + 2 * i] = "RGB"[i];
                               break;
                           }
                       }
                       return jpeg;
                   },
                   3, false, true},
        StreamCase{"TwelveBits",
                   [] { return withFrame(baselineJpeg(), [](char* f) { f[4] = 12; }); }, 0},
        StreamCase{"Lossless",
                   [] { return withFrame(baselineJpeg(), [](char* f) { f[1] = char(0xc3); }); }, 0},
        StreamCase{"ArithmeticCoded",
                   [] { return withFrame(baselineJpeg(), [](char* f) { f[1] = char(0xc9); }); }, 0},
        StreamCase{"CutShort",
                   [] {
                       const QByteArray jpeg = baselineJpeg();
                       return jpeg.left(jpeg.size() * 2 / 3);
                   },
                   0},
        StreamCase{"WithoutItsEnd",
                   [] {
                       QByteArray jpeg = baselineJpeg();
                       jpeg.chop(2);
                       return jpeg;
                   },
                   0},
        StreamCase{"NoJpeg", [] { return encoded(quadrants(), "png"); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PassCase {
    const char* name;
    std::function<QByteArray()> bytes;
    // pdfimages' colour name, and how near the render comes to Qt's decode (-1: CMYK).
    const char* colour;
    int slack;
};

// How far apart two colours are in RGB. Poppler turns CMYK into RGB by a rule of its own, so
// its colours lie within about 80 of Qt's; an inverted colour (a missing /Decode) lies 300 away.
double distance(QRgb a, QRgb b)
{
    return std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b));
}
constexpr double kCmykDistance = 120;

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class JpegPassThrough : public PdfPage, public testing::WithParamInterface<PassCase> {};

TEST_P(JpegPassThrough, TheStreamIsTheFilesBytesAndDrawsAsQtDecodesIt)
{
    const QByteArray bytes = GetParam().bytes();
    const Picture picture = Picture::fromEncoded(bytes);
    ASSERT_FALSE(picture.isNull());
    const QString pdf = writeAlone(picture);

    const std::vector<test::ListedImage> images = test::PrintedPdf(pdf).images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, QStringLiteral("jpeg"));
    EXPECT_EQ(images[0].colour, QLatin1String(GetParam().colour));
    EXPECT_TRUE(test::PrintedPdf(pdf).rawStream(images[0].object) == bytes)
        << "the stream is not the file";
    EXPECT_TRUE(pdfInfo(pdf).simplified().contains(QStringLiteral("PDF version: 1.4")));

    const QImage page = rendered(pdf);
    const QImage expected = onPaper(picture);
    ASSERT_EQ(page.size(), expected.size());
    // Away from the quadrants' edges, where JPEG's blocks blur.
    for (const QPoint p : {QPoint(16, 12), QPoint(48, 12), QPoint(16, 36), QPoint(48, 36)}) {
        const QRgb got = page.pixel(p);
        const QRgb want = expected.pixel(p);
        if (GetParam().slack < 0) {
            EXPECT_LE(distance(got, want), kCmykDistance) << p.x() << "," << p.y();
            continue;
        }
        EXPECT_NEAR(qRed(got), qRed(want), GetParam().slack) << p.x() << "," << p.y();
        EXPECT_NEAR(qGreen(got), qGreen(want), GetParam().slack) << p.x() << "," << p.y();
        EXPECT_NEAR(qBlue(got), qBlue(want), GetParam().slack) << p.x() << "," << p.y();
    }
}

QByteArray ycckWithTransform(char transform)
{
    QByteArray jpeg = pictureFile("quadrants-ycck.jpg");
    const qsizetype adobe = jpeg.indexOf("Adobe");
    EXPECT_GT(adobe, 0);
    jpeg[adobe + 11] = transform;
    return jpeg;
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegPassThrough,
    testing::Values(
        PassCase{"Baseline", baselineJpeg, "rgb", 4},
        PassCase{"Progressive", [] { return encoded(quadrants(), "jpeg", 90, true); }, "rgb", 4},
        PassCase{"Grey",
                 [] {
                     return encoded(quadrants().convertToFormat(QImage::Format_Grayscale8), "jpeg",
                                    90);
                 },
                 "gray", 4},
        PassCase{"IccProfile",
                 [] {
                     return afterStartOfImage(
                         baselineJpeg(), iccSegment(QColorSpace(QColorSpace::SRgb).iccProfile()));
                 },
                 "icc", 4},
        // Adobe's inverted CMYK: the colours as Qt shows them, not their inverse. Poppler
        // turns CMYK into RGB by its own rule.
        PassCase{"AdobeYcck", [] { return pictureFile("quadrants-ycck.jpg"); }, "cmyk", -1},
        PassCase{"AdobeCmyk", [] { return ycckWithTransform(0); }, "cmyk", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every EXIF orientation is the image's placement: the stream stays the file's, and the page
// shows the picture upright as the window does.
TEST_F(PdfPage, EachExifOrientationDrawsThePictureUpright)
{
    const QImage stored = test::quadrantImage(QSize(64, 40));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray bytes =
            afterStartOfImage(encoded(stored, "jpeg", 95), exifOrientation(orientation));
        const Picture picture = Picture::fromEncoded(bytes);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.naturalSize(), orientation >= 5 ? QSize(40, 64) : QSize(64, 40));
        const QString pdf = writeAlone(picture);
        const std::vector<test::ListedImage> images = test::PrintedPdf(pdf).images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].encoding, QStringLiteral("jpeg"));
        EXPECT_TRUE(test::PrintedPdf(pdf).rawStream(images[0].object) == bytes);

        const QImage page = rendered(pdf);
        const QImage upright = picture.fullImage();
        ASSERT_EQ(page.size(), upright.size());
        const int w = page.width(), h = page.height();
        for (const QPoint p : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4),
                               QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
            const QRgb got = page.pixel(p);
            const QRgb want = upright.pixel(p);
            EXPECT_NEAR(qRed(got), qRed(want), 8) << p.x() << "," << p.y();
            EXPECT_NEAR(qGreen(got), qGreen(want), 8) << p.x() << "," << p.y();
            EXPECT_NEAR(qBlue(got), qBlue(want), 8) << p.x() << "," << p.y();
        }
    }
}

struct LosslessCase {
    const char* name;
    std::function<QByteArray()> bytes;
    // How far a rendered pixel may be from the decode over white: 0 for 8-bit pictures.
    int slack = 0;
    // The bits a sample pdfimages finds in the colour image.
    int bits = 8;
};

void PrintTo(const LosslessCase& c, std::ostream* os) { *os << c.name; }

class LosslessPictures : public PdfPage, public testing::WithParamInterface<LosslessCase> {};

TEST_P(LosslessPictures, ComeBackPixelForPixelAndNeverAsJpeg)
{
    const Picture picture = Picture::fromEncoded(GetParam().bytes());
    ASSERT_FALSE(picture.isNull());
    const QString pdf = writeAlone(picture);
    const std::vector<test::ListedImage> images = test::PrintedPdf(pdf).images();
    ASSERT_FALSE(images.empty());
    for (const test::ListedImage& image : images)
        EXPECT_EQ(image.encoding, QStringLiteral("image")) << image.type.toStdString();
    EXPECT_EQ(images[0].bits, GetParam().bits);
    const int difference = largestDifference(rendered(pdf), onPaper(picture));
    EXPECT_GE(difference, 0) << "the render has another size";
    EXPECT_LE(difference, GetParam().slack);
}

QImage monoImage(QSize size)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({qRgb(200, 30, 30), qRgb(250, 220, 40)});
    QRandomGenerator random(3);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.bounded(2));
    }
    return image;
}

QImage paletteImage(bool transparent)
{
    QImage image(QSize(45, 31), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 40; ++i)
        table << qRgba(6 * i, 255 - 6 * i, (37 * i) % 256, transparent && i % 3 == 0 ? 0 : 255);
    image.setColorTable(table);
    QRandomGenerator random(5);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.bounded(40));
    }
    return image;
}

// A GIF of two colours, the second transparent, in a checker pattern.
QByteArray transparentGif()
{
    const int w = 12, h = 9;
    QByteArray gif("GIF89a");
    gif += char(w) + QByteArray(1, '\0') + char(h) + QByteArray(1, '\0');
    gif += char(0x80) + QByteArray(2, '\0'); // a global table of two colours
    gif += QByteArray("\x20\x60\xa0\xff\xff\xff", 6);
    gif += QByteArray("\x21\xf9\x04\x01\0\0\x01\0", 8); // colour 1 is transparent
    gif += QByteArray("\x2c\0\0\0\0", 5) + char(w) + QByteArray(1, '\0') + char(h) +
           QByteArray(1, '\0') + QByteArray(1, '\0');
    gif += test::gifPixelData(w * h, [](qint64 n) { return quint32((n % w + n / w) % 2); });
    return gif + ';';
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessPictures,
    testing::Values(
        LosslessCase{"PngRgb",
                     [] {
                         return encoded(noiseImage({61, 37}, QImage::Format_RGB32), "png");
                     }},
        LosslessCase{"PngGrey",
                     [] {
                         return encoded(noiseImage({61, 37}, QImage::Format_Grayscale8), "png");
                     }},
        LosslessCase{"PngPalette", [] { return encoded(paletteImage(false), "png"); }},
        LosslessCase{"PngPaletteWithTransparency",
                     [] { return encoded(paletteImage(true), "png"); }, 1},
        LosslessCase{"PngAlpha",
                     [] {
                         return encoded(alphaNoiseImage({61, 37}, 7, 3), "png");
                     },
                     1},
        LosslessCase{"PngSixteenBits",
                     [] {
                         return encoded(noiseImage({61, 37}, QImage::Format_RGBX64), "png");
                     },
                     1, 16},
        LosslessCase{"PngOneBit",
                     [] {
                         return encoded(monoImage({61, 37}), "png");
                     },
                     0, 1},
        LosslessCase{"BmpOneBit",
                     [] {
                         return encoded(monoImage({61, 37}), "bmp");
                     },
                     0, 1},
        LosslessCase{"GifTransparent", transparentGif},
        LosslessCase{"Tiff",
                     [] {
                         return encoded(noiseImage({61, 37}, QImage::Format_RGB32), "tiff");
                     }},
        // Qt's TIFF reader gives premultiplied alpha: undone a pixel at a time.
        LosslessCase{"TiffAlpha",
                     [] {
                         return encoded(alphaNoiseImage({61, 37}, 5, 11), "tiff");
                     },
                     1},
        LosslessCase{"WebP",
                     [] {
                         return encoded(noiseImage({61, 37}, QImage::Format_RGB32), "webp", 90);
                     }},
        // JPEGs that cannot pass through: decoded as Qt decodes them, then kept losslessly.
        LosslessCase{"JpegArithmeticCoded",
                     [] {
                         QTemporaryDir dir;
                         const QString in = dir.filePath(QStringLiteral("in.jpg"));
                         QFile file(in);
                         file.open(QIODevice::WriteOnly);
                         file.write(baselineJpeg());
                         file.close();
                         const test::ToolResult run =
                             test::runTool(QStringLiteral("jpegtran"),
                                           {QStringLiteral("-arithmetic"), in}, kToolWaitMs);
                         EXPECT_TRUE(run.ok) << run.errors.toStdString();
                         return run.bytes;
                     }},
        LosslessCase{"JpegCutShort",
                     [] {
                         const QByteArray jpeg =
                             encoded(noiseImage({64, 48}, QImage::Format_RGB32), "jpeg", 90);
                         return jpeg.left(jpeg.size() / 2);
                     }},
        LosslessCase{"JpegFourComponentsWithoutAdobe",
                     [] { return withSegmentRemoved(pictureFile("quadrants-ycck.jpg"), 0xee); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the page's pictures and lines go: centimetres from the printable corner, the page's
// size as given, the frame as hairlines along the picture's edges.
TEST_F(PdfPage, PicturesAndLinesLieWhereThePageSaysOnThePrintedPage)
{
    const Picture picture = test::solidPicture(QColor(30, 120, 200));
    RecordedPage page;
    const float x = 1, y = 2, w = 3, h = 1.5f;
    page.steps = {PictureStep{picture, x, y, w, h}, LineStep{x, y, x + w, y},
                  LineStep{x + w, y, x + w, y + h}, LineStep{x + w, y + h, x, y + h},
                  LineStep{x, y + h, x, y}};
    // A5, its printable area 20 pt from the left and 30 pt from the top.
    const QString pdf = path("placed.pdf");
    ASSERT_TRUE(writeFile(pdf, page, pageOf(QSizeF(420, 595), QMarginsF(20, 30, 10, 10))));
    expectValidPdf(pdf);
    EXPECT_TRUE(pdfInfo(pdf).simplified().contains(QStringLiteral("Page size: 420 x 595 pts")));

    // At 254 dpi a centimetre is 100 pixels.
    const QImage image = rendered(pdf, 254);
    const double left = 20 * kCmPerPt + x, top = 30 * kCmPerPt + y;
    const int l = qRound(left * 100), t = qRound(top * 100), r = qRound((left + w) * 100),
              b = qRound((top + h) * 100);
    const auto dark = [&](int px, int py) { return qGray(image.pixel(px, py)) < 60; };
    const int midX = (l + r) / 2, midY = (t + b) / 2;
    EXPECT_TRUE(dark(l, midY) || dark(l - 1, midY));
    EXPECT_TRUE(dark(r, midY) || dark(r - 1, midY));
    EXPECT_TRUE(dark(midX, t) || dark(midX, t - 1));
    EXPECT_TRUE(dark(midX, b) || dark(midX, b - 1));
    EXPECT_EQ(image.pixel(l - 3, midY), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(midX, b + 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(l + 3, t + 3), qRgb(30, 120, 200));
    EXPECT_EQ(image.pixel(r - 3, b - 3), qRgb(30, 120, 200));
}

TEST_F(PdfPage, APictureOnBothCoversIsEmbeddedOnce)
{
    const QByteArray jpeg = baselineJpeg();
    const QByteArray png = encoded(quadrants(), "png");
    const struct {
        const char* name;
        Picture one, two;
        int objects;
    } cases[] = {
        {"one picture twice", Picture::fromEncoded(jpeg), {}, 1},
        {"the same file loaded twice", Picture::fromEncoded(jpeg), Picture::fromEncoded(jpeg), 1},
        {"the same PNG loaded twice", Picture::fromEncoded(png), Picture::fromEncoded(png), 1},
        {"two pictures", Picture::fromEncoded(jpeg), Picture::fromEncoded(png), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedPage page;
        page.steps = {PictureStep{c.one, 2.54f, 1.1f, 12.1f, 12.1f},
                      PictureStep{c.two.isNull() ? c.one : c.two, 2.54f, 14, 12.1f, 12.1f}};
        const QString pdf = path("both.pdf");
        ASSERT_TRUE(writeFile(pdf, page, pageOf(QSizeF(595, 842))));
        expectValidPdf(pdf);
        std::set<int> objects;
        for (const test::ListedImage& image : test::PrintedPdf(pdf).images())
            objects.insert(image.object);
        EXPECT_EQ(int(objects.size()), c.objects);
    }
}

TEST_F(PdfPage, ASinkThatStopsStopsTheWriting)
{
    const Picture picture =
        Picture::fromEncoded(encoded(noiseImage({300, 200}, QImage::Format_RGB32), "png"));
    qint64 taken = 0;
    const bool written = writePdfPage(wholePage(picture), pageOf(QSizeF(300, 200)),
                                      QStringLiteral("Sleevium"), [&](const char*, qsizetype size) {
                                          if (taken > 1000)
                                              return false;
                                          taken += size;
                                          return true;
                                      });
    EXPECT_FALSE(written);
}

} // namespace
