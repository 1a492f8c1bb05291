// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Picture.h"

#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "platform/BusyCursor.h"
#include "platform/PictureLoader.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sleevium;

namespace {

// Left half red, right half blue: shows which way a picture was turned.
QImage twoColourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// Qt reads GIF but does not write it: a plain encoder whose codes never grow (a clear code
// before every second pixel), palette red, blue.
QByteArray gifOf(const QImage& image)
{
    QByteArray gif("GIF89a");
    const auto put16 = [&](int v) {
        gif.append(char(v & 0xff));
        gif.append(char(v >> 8));
    };
    put16(image.width());
    put16(image.height());
    gif.append("\xf1\0\0", 3);
    gif.append("\xff\0\0\0\0\xff\0\0\0\xff\xff\xff", 12);
    gif.append(',');
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    gif.append('\0');
    gif += test::gifPixelData(qint64(image.width()) * image.height(), [&](qint64 n) {
        return qRed(image.pixel(int(n % image.width()), int(n / image.width()))) > 128 ? 0u : 1u;
    });
    gif.append(';');
    return gif;
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    if (qstrcmp(format, "gif") == 0)
        return gifOf(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

// A JPEG with an EXIF block that holds only the Orientation tag, put right after SOI.
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8); // big-endian header, first IFD at offset 8
    const auto put16 = [&](quint16 v) {
        char b[2];
        qToBigEndian(v, b);
        tiff.append(b, 2);
    };
    const auto put32 = [&](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        tiff.append(b, 4);
    };
    put16(1);      // one entry
    put16(0x0112); // Orientation
    put16(3);      // SHORT
    put32(1);      // one value
    put16(orientation);
    put16(0);
    put32(0); // no further IFD
    QByteArray app1("\xff\xe1", 2);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    char length[2];
    qToBigEndian(quint16(payload.size() + 2), length);
    app1.append(length, 2);
    app1 += payload;
    jpeg.insert(2, app1);
    return jpeg;
}

class PictureFiles : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

struct FormatCase {
    const char* name;
    const char* format;
    const char* fileName;
};

class PictureFormats : public PictureFiles, public testing::WithParamInterface<FormatCase> {};

TEST_P(PictureFormats, LoadsWithItsNaturalSizeAndContent)
{
    const FormatCase& c = GetParam();
    const QString path =
        write(QString::fromLatin1(c.fileName), encoded(twoColourImage(64, 32), c.format, 95));
    const std::optional<Picture> picture = loadPicture(path);
    ASSERT_TRUE(picture) << c.format;
    EXPECT_EQ(picture->naturalSize(), QSize(64, 32));
    const QImage preview = picture->previewImage();
    ASSERT_EQ(preview.size(), QSize(64, 32));
    EXPECT_GT(qRed(preview.pixel(8, 16)), 200);
    EXPECT_GT(qBlue(preview.pixel(56, 16)), 200);
    EXPECT_EQ(picture->fullImage().size(), QSize(64, 32));
}

INSTANTIATE_TEST_SUITE_P(
    AllReaders, PictureFormats,
    testing::Values(FormatCase{"Jpeg", "jpeg", "photo.jpg"}, FormatCase{"Gif", "gif", "anim.gif"},
                    FormatCase{"Bmp", "bmp", "scan.bmp"}, FormatCase{"Png", "png", "shot.png"},
                    FormatCase{"Tiff", "tiff", "scan.tif"}, FormatCase{"Webp", "webp", "web.webp"},
                    // Content decides, not the name.
                    FormatCase{"PngNamedJpg", "png", "misnamed.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, ReaderThatTellsNoSizeBeforeDecodingStillLoads)
{
    // Qt's Apple icon reader knows its size only once it has decoded the picture.
    const QString path =
        write(QStringLiteral("icon.icns"), encoded(twoColourImage(64, 64), "icns"));
    const std::optional<Picture> picture = loadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->naturalSize(), QSize(64, 64));
    EXPECT_GT(qRed(picture->previewImage().pixel(8, 32)), 200);
    EXPECT_GT(qBlue(picture->previewImage().pixel(56, 32)), 200);
    EXPECT_EQ(picture->fullImage().size(), QSize(64, 64));
}

TEST_F(PictureFiles, ExifOrientationSixStandsUpright)
{
    // Stored 3000 x 1000 lying on its side: upright it is 1000 x 3000, red on top. Large
    // enough that the preview is a scaled read.
    const QString path =
        write(QStringLiteral("phone.jpg"),
              withExifOrientation(encoded(twoColourImage(3000, 1000), "jpeg", 80), 6));
    const std::optional<Picture> picture = loadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->naturalSize(), QSize(1000, 3000));

    const QImage preview = picture->previewImage();
    EXPECT_EQ(std::max(preview.width(), preview.height()), Picture::kPreviewLongSide);
    EXPECT_NEAR(double(preview.width()) / preview.height(), 1.0 / 3, 0.01);
    EXPECT_GT(qRed(preview.pixel(preview.width() / 2, preview.height() / 8)), 200);
    EXPECT_GT(qBlue(preview.pixel(preview.width() / 2, preview.height() * 7 / 8)), 200);

    const QImage full = picture->fullImage();
    EXPECT_EQ(full.size(), QSize(1000, 3000));
    EXPECT_GT(qRed(full.pixel(500, 300)), 200);
}

// What the fuzzer found: pictures far thinner than long load with a preview of at least a pixel
// each way; MNG streams, whose reader allocates what they ask for, are refused at once.
TEST(PictureFindings, ThinPicturesPreviewAndMngIsRefused)
{
    const QDir findings(test::sourceDir() + QStringLiteral("/fuzz/findings"));
    const QStringList names = findings.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const PictureLoadResult loaded = loadPictureFile(findings.filePath(name));
        if (name.endsWith(u".mng")) {
            EXPECT_FALSE(loaded.picture);
            EXPECT_EQ(loaded.error, QStringLiteral("MNG animations are not taken"));
            continue;
        }
        ASSERT_TRUE(loaded.picture) << loaded.error.toStdString();
        EXPECT_GE(loaded.picture->previewImage().width(), 1);
        EXPECT_GE(loaded.picture->previewImage().height(), 1);
    }
}

TEST_F(PictureFiles, NoPictureIsAFailure)
{
    const QByteArray random = test::pseudoRandomBytes(4096, 12345);
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty.jpg", QByteArray()},
        {"random.jpg", random},
        {"notes.txt", QByteArray("Not a picture at all.\n")},
        {"huge.bmp", test::hugeBitmapHeader()},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(loadPicture(write(QString::fromLatin1(name), bytes))) << name;
    EXPECT_FALSE(loadPicture(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_TRUE(Picture::fromEncoded(random).isNull());
}

TEST_F(PictureFiles, ARefusalSaysWhy)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("No such file or directory")},
        {dir.path(), QStringLiteral("not a regular file")},
        {fifo, QStringLiteral("not a regular file")},
        {write(QStringLiteral("empty.jpg"), {}), QStringLiteral("the file is empty")},
        {write(QStringLiteral("notes.txt"), "Not a picture at all.\n"),
         QStringLiteral("Unsupported image format")},
        // Qt's bitmap reader refuses this header itself.
        {write(QStringLiteral("huge.bmp"), test::hugeBitmapHeader()),
         QStringLiteral("Unable to read image data")},
    };
    for (const auto& [path, reason] : cases) {
        const PictureLoadResult result = loadPictureFile(path);
        EXPECT_FALSE(result) << qPrintable(path);
        EXPECT_EQ(result.error.toStdString(), reason.toStdString()) << qPrintable(path);
    }
    const PictureLoadResult good =
        loadPictureFile(write(QStringLiteral("good.png"), encoded(twoColourImage(8, 4), "png")));
    ASSERT_TRUE(good);
    EXPECT_EQ(good.picture->naturalSize(), QSize(8, 4));
    EXPECT_TRUE(good.error.isEmpty());
}

// A decode runs on the window's thread: the busy cursor shows meanwhile and is gone again
// after every way out, loaded, refused or decoded for printing.
TEST_F(PictureFiles, TheBusyCursorShowsDuringADecodeAndGoesAfterIt)
{
    {
        const BusyCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const PictureLoadResult loaded =
        loadPictureFile(write(QStringLiteral("ok.png"), encoded(twoColourImage(8, 4), "png")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(loaded.picture->fullImage().isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("text"), test::hugeBitmapHeader()}) {
        EXPECT_FALSE(loadPictureFile(write(QStringLiteral("bad.jpg"), bytes)));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_FALSE(loadPictureFile(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PictureFiles, TruncatedJpegLoadsWhatItHas)
{
    const QByteArray whole = encoded(twoColourImage(400, 300), "jpeg", 90);
    const std::optional<Picture> picture =
        loadPicture(write(QStringLiteral("cut.jpg"), whole.left(whole.size() / 2)));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->naturalSize(), QSize(400, 300));
}

TEST_F(PictureFiles, StaysPrintableAfterItsFileIsGone)
{
    const QString path = write(QStringLiteral("gone.bmp"), encoded(twoColourImage(20, 10), "bmp"));
    const std::optional<Picture> picture = loadPicture(path);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(QFile::remove(path));
    const Picture copy = *picture;
    EXPECT_EQ(copy.cacheKey(), picture->cacheKey());
    EXPECT_EQ(copy.fullImage().size(), QSize(20, 10));
    EXPECT_NE(loadPicture(write(QStringLiteral("again.bmp"), copy.encodedBytes()))->cacheKey(),
              copy.cacheKey());
}

TEST_F(PictureFiles, TheFileIsHeldInABufferOfItsOwnSize)
{
    const QByteArray bytes = encoded(twoColourImage(900, 700), "jpeg", 95);
    const std::optional<Picture> picture = loadPicture(write(QStringLiteral("held.jpg"), bytes));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->encodedBytes(), bytes);
    EXPECT_EQ(picture->encodedBytes().capacity(), bytes.size());
}

TEST_F(PictureFiles, TheSameFileLoadedTwiceHasTheSameContent)
{
    const QByteArray bytes = encoded(twoColourImage(40, 30), "jpeg", 90);
    const std::optional<Picture> first = loadPicture(write(QStringLiteral("a.jpg"), bytes));
    const std::optional<Picture> second = loadPicture(write(QStringLiteral("b.jpg"), bytes));
    // Nearly the same pixels, but other bytes: another picture as far as printing goes.
    const std::optional<Picture> other =
        loadPicture(write(QStringLiteral("c.jpg"), encoded(twoColourImage(40, 30), "jpeg", 91)));
    ASSERT_TRUE(first && second && other);
    EXPECT_NE(first->cacheKey(), second->cacheKey());
    EXPECT_TRUE(first->hasSameContent(*second));
    // Decoded once: the second load shares the first one's preview.
    EXPECT_EQ(first->previewImage().cacheKey(), second->previewImage().cacheKey());
    EXPECT_NE(first->previewImage().cacheKey(), other->previewImage().cacheKey());
    EXPECT_TRUE(first->hasSameContent(Picture(*first)));
    EXPECT_FALSE(first->hasSameContent(*other));
    EXPECT_FALSE(first->hasSameContent(Picture()));
    EXPECT_TRUE(Picture().hasSameContent(Picture()));
}

TEST(PictureHints, ASmallerPreviewStillPrintsInFull)
{
    const QByteArray jpeg = encoded(twoColourImage(1080, 1080), "jpeg", 90);
    const Picture picture = Picture::fromEncoded(jpeg, {QByteArrayLiteral("jpeg"), 300});
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.previewImage().size(), QSize(300, 300));
    EXPECT_EQ(picture.naturalSize(), QSize(1080, 1080));
    EXPECT_EQ(picture.fullImage().size(), QSize(1080, 1080));
    // The same bytes loaded without hints get their own, full-size preview.
    EXPECT_EQ(Picture::fromEncoded(jpeg).previewImage().size(), QSize(1080, 1080));
    // A format given is the only one tried.
    EXPECT_TRUE(
        Picture::fromEncoded(encoded(twoColourImage(40, 30), "png"), {QByteArrayLiteral("jpeg")})
            .isNull());
}

TEST_F(PictureFiles, FortyEightMegapixelPhotoLoadsInFull)
{
    // Far above Qt's default allocation limit once decoded (8000 x 6000 x 4 bytes).
    const int processLimit = QImageReader::allocationLimit();
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(qRgb(40, 160, 90));
    const std::optional<Picture> picture =
        loadPicture(write(QStringLiteral("big.jpg"), encoded(photo, "jpeg", 30)));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->naturalSize(), QSize(8000, 6000));
    EXPECT_EQ(picture->previewImage().size(), QSize(2048, 1536));
    EXPECT_EQ(picture->fullImage().size(), QSize(8000, 6000));
    // The limit is one for the whole process: raised only while our decode runs.
    EXPECT_EQ(QImageReader::allocationLimit(), processLimit);
}

} // namespace
