// Files no picture reader should be handed blindly, each loaded by picture_probe in a
// process of its own: a hang, an abort or a memory flood there fails the case here.

#include "HostileFiles.h"
#include "platform/Picture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Generous: a healthy load of any case here takes well under a second.
constexpr int kHangMs = 60000;

struct ProbeResult {
    bool finished = false;
    bool crashed = false;
    QString verdict; // "loaded WxH" or "refused ..."
    QString full;    // with print: "full WxH" or "full refused"
    qint64 baselineKb = 0;
    qint64 peakKb = 0;
};

ProbeResult probe(const QString& path, bool print = false)
{
    QProcess process;
    QStringList args{path};
    if (print)
        args << QStringLiteral("print");
    process.start(QStringLiteral(SLEEVIUM_PICTURE_PROBE), args);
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
    EXPECT_LT(result.peakKb - result.baselineKb, kMarginKb) << "decoded before refusing";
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
        EXPECT_NE(result.full, u"full refused");
        EXPECT_LE(result.peakKb, kBudgetKb + kMarginKb);
        std::printf("%s: peak %lld MiB\n", name, result.peakKb / 1024);
    }
}

} // namespace
