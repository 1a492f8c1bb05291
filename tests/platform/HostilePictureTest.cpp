// SPDX-License-Identifier: GPL-3.0-or-later
// Files no picture reader should be handed blindly, each loaded by picture_probe in a
// process of its own: a hang, an abort or a memory flood there fails the case here.

#include "HostileFiles.h"
#include "platform/Picture.h"

#include "TestFiles.h"
#include "TestNames.h"
#include "TestPictures.h"
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Generous: a healthy load of any case here takes well under a second.
constexpr int kHangMs = 60000;

struct ProbeResult {
    bool finished = false;
    bool crashed = false;
    QString verdict; // "loaded WxH" or "refused ..."
    QString full;    // with print: "full WxH" or "full refused REASON"
    qint64 baselineKb = 0;
    qint64 peakKb = 0;
};

// The probe's run of the file; under the wrapper (prlimit ...) when one is given.
ProbeResult probe(const QString& path, bool print = false, const QStringList& wrapper = {})
{
    QProcess process;
    QStringList args{path};
    if (print)
        args << QStringLiteral("print");
    if (wrapper.isEmpty())
        process.start(QStringLiteral(SLEEVIUM_PICTURE_PROBE), args);
    else
        process.start(wrapper.first(), wrapper.mid(1)
                                           << QStringLiteral(SLEEVIUM_PICTURE_PROBE) << args);
    ProbeResult result;
    if (!process.waitForStarted(kHangMs))
        return result;
    result.finished = process.waitForFinished(kHangMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(kHangMs);
        return result;
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(u"loaded ") || line.startsWith(u"refused"))
            result.verdict = line;
        else if (line.startsWith(u"full "))
            result.full = line;
        else if (line.startsWith(u"baseline-rss-kb "))
            result.baselineKb = line.mid(16).toLongLong();
        else if (line.startsWith(u"peak-rss-kb "))
            result.peakKb = line.mid(12).toLongLong();
    }
    return result;
}

using namespace sleevium;

// What a refused or loaded file may cost on top of the decoded picture: the program itself,
// the file's bytes and the preview.
constexpr qint64 kMarginKb = 160 * 1024;
// AddressSanitizer's shadow, redzones and quarantine of freed blocks change the peaks beyond
// any fixed margin; there only hangs, crashes and verdicts are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksAreMeaningful = false;
#else
constexpr bool kPeaksAreMeaningful = true;
#endif
constexpr qint64 kBudgetKb = Picture::kDecodeBudgetBytes / 1024;

class HostilePictures : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString file(const char* name, const QByteArray& bytes) const
    {
        EXPECT_TRUE(test::writeFile(path(name), bytes)) << name;
        return path(name);
    }
};

// Devices and FIFOs have no size to check and no end (or no writer): the loader must look at
// what the name stands for before it reads, directly or through a link named like a picture.
TEST_F(HostilePictures, DevicesAndFifosAreRefusedWithoutHanging)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const std::pair<const char*, const char*> links[] = {
        {"zero.jpg", "/dev/zero"}, {"urandom.jpg", "/dev/urandom"}, {"pipe.jpg", "pipe"}};
    for (const auto& [name, target] : links)
        ASSERT_EQ(::symlink(target, QFile::encodeName(path(name)).constData()), 0);

    for (const QString& file :
         {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), path("pipe"),
          path("zero.jpg"), path("urandom.jpg"), path("pipe.jpg")}) {
        SCOPED_TRACE(qPrintable(file));
        const ProbeResult result = probe(file);
        ASSERT_TRUE(result.finished) << "hangs";
        EXPECT_FALSE(result.crashed);
        EXPECT_TRUE(result.verdict.startsWith(u"refused")) << qPrintable(result.verdict);
    }
}

// A 2 MB PNG of 16384 x 16384 16-bit RGBA zeros unpacks to 2 GiB: refused from its header,
// before any pixel is decoded.
TEST_F(HostilePictures, ABombOverTheDecodeBudgetIsRefusedFromItsHeader)
{
    const ProbeResult result = probe(file("bomb16.png", test::pngOfZeros(16384, 16384, 16, 6)));
    ASSERT_TRUE(result.finished) << "hangs";
    EXPECT_FALSE(result.crashed);
    EXPECT_TRUE(result.verdict.startsWith(u"refused")) << qPrintable(result.verdict);
    if (kPeaksAreMeaningful) {
        EXPECT_LT(result.peakKb - result.baselineKb, kMarginKb) << "decoded before refusing";
    }
}

// The largest pictures the budget takes: the pixel cap at 8 bits a channel (1 GiB decoded)
// and a 200-megapixel photo (800 MB) load and decode again for printing, within the budget.
TEST_F(HostilePictures, PicturesWithinTheDecodeBudgetLoadAndPrint)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"cap.png", test::pngOfZeros(16384, 16384, 8, 6)},
        {"photo200mp.png", test::pngOfZeros(16384, 12208, 8, 2)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const ProbeResult result = probe(file(name, bytes), true);
        ASSERT_TRUE(result.finished) << "hangs";
        EXPECT_FALSE(result.crashed);
        EXPECT_TRUE(result.verdict.startsWith(u"loaded ")) << qPrintable(result.verdict);
        EXPECT_TRUE(result.full.startsWith(u"full ")) << qPrintable(result.full);
        EXPECT_FALSE(result.full.startsWith(u"full refused")) << qPrintable(result.full);
        if (kPeaksAreMeaningful) {
            EXPECT_LE(result.peakKb, kBudgetKb + kMarginKb);
        }
        std::printf("%s: peak %lld MiB\n", name, result.peakKb / 1024);
    }
}

// A file's bytes are held for printing as long as its picture is: a file of far more bytes
// than its picture can need is refused from its header and size, before it is read whole.
TEST_F(HostilePictures, BytesBeyondWhatThePictureNeedsAreRefusedBeforeTheyAreRead)
{
    struct Case {
        const char* name;
        QByteArray head;
        qint64 size;
    };
    const Case cases[] = {
        // A 2 GiB sparse file behind a picture's header: larger than any picture file taken.
        {"huge-sparse.png", test::pngOfZeros(100, 100, 8, 2), qint64(2) << 30},
        // 300 MB behind a whole 100 x 100 picture.
        {"padded.png", test::pngOfZeros(100, 100, 8, 2), qint64(300) << 20},
        // 600 MB behind a picture over the decode budget.
        {"padded-bomb.png", test::pngOfZeros(16384, 16384, 16, 6), qint64(600) << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile sparse(file(c.name, c.head));
        ASSERT_TRUE(sparse.resize(c.size));
        const ProbeResult result = probe(sparse.fileName());
        ASSERT_TRUE(result.finished) << "hangs";
        EXPECT_FALSE(result.crashed);
        EXPECT_TRUE(result.verdict.startsWith(u"refused")) << qPrintable(result.verdict);
        if (kPeaksAreMeaningful) {
            EXPECT_LT(result.peakKb - result.baselineKb, kMarginKb) << "read before refusing";
        }
        std::printf("%s: %s\n", c.name, qPrintable(result.verdict));
    }
}

// Less memory left than a picture needs (the address space limited as by `prlimit --as`): the
// picture is refused for it and the load returns, whether the decode or the file's own bytes
// find none; a picture that loaded is refused so for printing.
TEST_F(HostilePictures, MemoryThatRunsOutRefusesThePicture)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
    // A picture that may hold that many bytes: its decode needs 1 GiB.
    QFile large(file("large.png", test::pngOfZeros(16384, 16384, 8, 6)));
    ASSERT_TRUE(large.resize(qint64(900) << 20));
    const struct {
        QString path;
        int limitMiB;
        const char* verdict;
        const char* full;
    } cases[] = {
        // Decoded whole for its preview: just under 1 GiB.
        {file("deep-cap.png", test::pngOfZeros(11585, 11585, 16, 6)), 512,
         "refused not enough memory", nullptr},
        // 900 MB of the file's own bytes.
        {large.fileName(), 512, "refused not enough memory", nullptr},
        // Its preview read small; the print decode of 1 GiB cannot fit in 1 GiB with the
        // program. (Under a tighter limit the preview's conversion fails first, in the threads
        // Qt starts for it: their stacks count against the limit, and GLib aborts the program
        // when it cannot allocate a new thread's event context.)
        {file("cap-rgba8.png", test::pngOfZeros(16384, 16384, 8, 6)), 1024, "loaded 16384x16384",
         "full refused not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        const QStringList limit = {QStringLiteral("prlimit"),
                                   QStringLiteral("--as=%1").arg(qint64(c.limitMiB) << 20),
                                   QStringLiteral("--")};
        const ProbeResult result = probe(c.path, true, limit);
        ASSERT_TRUE(result.finished) << "hangs";
        EXPECT_FALSE(result.crashed) << "ended by the lack of memory";
        EXPECT_EQ(result.verdict, QString::fromLatin1(c.verdict));
        if (c.full) {
            EXPECT_EQ(result.full, QString::fromLatin1(c.full));
        }
    }
}

// --- The table --------------------------------------------------------------------------

enum class Expect { Refused, Loaded, Either };

struct HostileCase {
    const char* name;
    Expect expect;
    // Makes the file in the folder and returns its path; empty when it cannot be made here.
    QString (*make)(const QDir& dir);
    friend std::ostream& operator<<(std::ostream& out, const HostileCase& c)
    {
        return out << c.name;
    }
};

QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QImage photo(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, 90));
    return image;
}

// A real JPEG whose frame header is made to claim the given size; its data ends early.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QByteArray jpeg = encoded(photo(64, 48), "jpeg");
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    if (sof < 0)
        return {};
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

// ImageMagick writes what Qt cannot: a CMYK JPEG. The Debian program by its path.
QString cmykJpeg(const QDir& dir)
{
    const QString convert = QStringLiteral("/usr/bin/convert");
    const QString path = dir.filePath(QStringLiteral("cmyk.jpg"));
    QProcess process;
    process.start(convert, {QStringLiteral("-size"), QStringLiteral("64x48"),
                            QStringLiteral("gradient:red-blue"), QStringLiteral("-colorspace"),
                            QStringLiteral("CMYK"), path});
    if (!process.waitForFinished(kHangMs) || process.exitCode() != 0)
        return {};
    return path;
}

const HostileCase kHostileCases[] = {
    {"truncated JPEG", Expect::Loaded,
     [](const QDir& d) {
         const QByteArray whole = encoded(photo(400, 300), "jpeg");
         return test::writeBytes(d, QStringLiteral("cut.jpg"), whole.left(whole.size() / 2));
     }},
    {"zero-byte JPEG", Expect::Refused,
     [](const QDir& d) { return test::writeBytes(d, QStringLiteral("empty.jpg"), {}); }},
    {"random bytes as JPEG", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("noise.jpg"), test::pseudoRandomBytes(65536, 1));
     }},
    {"random bytes as PNG", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("noise.png"), test::pseudoRandomBytes(65536, 2));
     }},
    {"random bytes as GIF", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("noise.gif"), test::pseudoRandomBytes(65536, 3));
     }},
    {"random bytes as BMP", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("noise.bmp"), test::pseudoRandomBytes(65536, 4));
     }},
    {"random bytes as TIFF", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("noise.tif"), test::pseudoRandomBytes(65536, 5));
     }},
    {"text file", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("notes.jpg"),
                                 "A shopping list, not a picture.\n");
     }},
    {"PNG header 60000x60000", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("huge.png"),
                                 test::pngHeader(60000, 60000, 8, 6) + test::pngChunk("IDAT", "x") +
                                     test::pngChunk("IEND", {}));
     }},
    {"JPEG header 60000x60000", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("huge.jpg"), jpegClaiming(60000, 60000));
     }},
    {"TIFF header 60000x60000", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("huge.tif"), test::tiffHeader(60000, 60000));
     }},
    {"BMP header 60000x60000", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("huge.bmp"), test::bmpOf(60000, 60000));
     }},
    {"PPM header 60000x60000", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("huge.ppm"),
                                 "P6\n60000 60000\n255\n\x01\x02\x03");
     }},
    {"GIF with a 65535x65535 screen", Expect::Either,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("screen.gif"),
                                 test::gifOf(65535, 65535, 1, 1, 1));
     }},
    {"BMP with a negative height", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("topdown.bmp"), test::bmpOf(64, -48));
     }},
    {"BMP with a huge height", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("tall.bmp"), test::bmpOf(1, 0x7fffffff));
     }},
    {"PNG with bad CRCs", Expect::Either,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("crc.png"),
                                 test::pngOfZeros(64, 48, 8, 6, true));
     }},
    {"PNG bomb at the cap, 8-bit RGBA", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("cap-rgba8.png"),
                                 test::pngOfZeros(16384, 16384, 8, 6));
     }},
    {"PNG bomb at the cap, 8-bit grey", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("cap-grey8.png"),
                                 test::pngOfZeros(16384, 16384, 8, 0));
     }},
    {"PNG bomb at the cap, 16-bit RGBA", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("cap-rgba16.png"),
                                 test::pngOfZeros(16384, 16384, 16, 6));
     }},
    {"PNG at the budget, 16-bit RGBA 11585x11585", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("deep-cap.png"),
                                 test::pngOfZeros(11585, 11585, 16, 6));
     }},
    {"PNG bomb one row over the cap", Expect::Refused,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("over.png"),
                                 test::pngOfZeros(16384, 16385, 8, 6));
     }},
    {"animated GIF", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("anim.gif"), test::gifOf(64, 48, 64, 48, 8));
     }},
    {"CMYK JPEG", Expect::Loaded, cmykJpeg},
    {"progressive JPEG", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("progressive.jpg"),
                                 encoded(photo(640, 480), "jpeg", true));
     }},
    {"16-bit PNG", Expect::Loaded,
     [](const QDir& d) {
         return test::writeBytes(d, QStringLiteral("deep.png"),
                                 encoded(photo(64, 48, QImage::Format_RGBA64), "png"));
     }},
    {"/dev/zero", Expect::Refused, [](const QDir&) { return QStringLiteral("/dev/zero"); }},
    {"FIFO", Expect::Refused,
     [](const QDir& d) {
         const QString path = d.filePath(QStringLiteral("pipe.png"));
         return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
     }},
};

class HostileTable : public HostilePictures, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTable, IsRefusedOrLoadsWithinTheBudgetWithoutHanging)
{
    const HostileCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString file = c.make(QDir(dir.path()));
    ASSERT_FALSE(file.isEmpty()) << "could not make the file";

    QElapsedTimer timer;
    timer.start();
    const ProbeResult result = probe(file, true);
    const qint64 ms = timer.elapsed();
    ASSERT_TRUE(result.finished) << "hangs";
    EXPECT_FALSE(result.crashed);
    const bool loaded = result.verdict.startsWith(u"loaded ");
    const bool refused = result.verdict.startsWith(u"refused");
    EXPECT_TRUE(loaded || refused) << qPrintable(result.verdict);
    if (c.expect == Expect::Loaded) {
        EXPECT_TRUE(loaded) << qPrintable(result.verdict);
        EXPECT_TRUE(result.full.startsWith(u"full ") && !result.full.startsWith(u"full refused"))
            << qPrintable(result.full);
    }
    if (c.expect == Expect::Refused) {
        EXPECT_TRUE(refused) << qPrintable(result.verdict);
        if (kPeaksAreMeaningful) {
            EXPECT_LT(result.peakKb - result.baselineKb, kMarginKb) << "decoded before refusing";
        }
    }
    if (kPeaksAreMeaningful) {
        EXPECT_LE(result.peakKb, kBudgetKb + kMarginKb);
    }
    // For the record only; nothing here depends on it.
    std::printf("[ measured ] %s: %s; peak %lld MiB (%lld MiB before loading); %lld ms\n", c.name,
                qPrintable(result.verdict), result.peakKb / 1024, result.baselineKb / 1024, ms);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileTable, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return test::testNameOf(info.param.name); });

} // namespace
