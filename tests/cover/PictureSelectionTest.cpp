// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingRig.h"
#include "ModalDialogDriver.h"
#include "TestPictures.h"

#include "TestNames.h"
#include "cover/PicSizer.h"
#include "cover/PictureSelection.h"
#include "platform/CommonDialog.h"
#include "platform/PictureLoader.h"
#include "platform/PictureReader.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace sleevium;
using namespace sleevium::test;

namespace {

QByteArray randomBytes(int count)
{
    QRandomGenerator generator(20261224);
    QByteArray bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Writes orientation 6 (turn right to stand upright) into a JPEG as an EXIF block.
QByteArray withOrientation6(const QByteArray& jpeg)
{
    static const char exif[] = "\xFF\xE1\x00\x22"
                               "Exif\x00\x00"
                               "MM\x00\x2A\x00\x00\x00\x08"
                               "\x00\x01"
                               "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                               "\x00\x00\x00\x00";
    QByteArray out = jpeg;
    out.insert(2, exif, sizeof(exif) - 1);
    return out;
}

class PictureSelection : public testing::Test {
protected:
    PictureSelection()
    {
        sizer = new PicSizer(&rig.window);
        const Picture placeholder =
            picture(QStringLiteral("placeholder.jpg"), quadrantImage(QSize(108, 108)), "jpeg");
        rig.one.preview->setPicture(placeholder);
        rig.two.preview->setPicture(placeholder);
    }

    QString file(const QString& name, const QImage& image, const char* format)
    {
        const QString path = writePicture(QDir(dir.path()), name, image, format);
        EXPECT_FALSE(path.isEmpty()) << qPrintable(name);
        return path;
    }

    Picture picture(const QString& name, const QImage& image, const char* format)
    {
        return loadPicture(file(name, image, format)).value_or(Picture());
    }

    bool select(CoverSlot slot, ModalDialogDriver::Action answer)
    {
        ModalDialogDriver driver(std::move(answer));
        EditingRig::Cover& cover = rig.cover(slot);
        lastChoice =
            selectPicture(dialog, reader, *cover.preview, *sizer, *cover.type, &rig.window);
        EXPECT_EQ(driver.handledCount(), 1) << "the open dialog was not shown once";
        return lastChoice.taken();
    }

    bool choose(CoverSlot slot, const QString& path)
    {
        return select(slot, ModalDialogDriver::chooseFile(path));
    }

    QTemporaryDir dir;
    EditingRig rig;
    CommonDialog dialog;
    PictureReader reader{&rig.window};
    PicSizer* sizer = nullptr;
    PictureChoice lastChoice;
};

// The picture's proportions against the two bands, on a cover that starts at position 4.
struct RatioCase {
    const char* name;
    CoverSlot slot;
    QSize size;
    const char* format;
    int positionAfter;
};

void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class PictureRatio : public PictureSelection, public testing::WithParamInterface<RatioCase> {};

TEST_P(PictureRatio, SwitchesTheTypeOnlyInsideABand)
{
    const RatioCase& c = GetParam();
    EditingRig::Cover& cover = rig.cover(c.slot);
    cover.type->setCurrentIndex(4);
    const QString path =
        file(QStringLiteral("%1.%2").arg(QString::fromUtf8(c.name), QString::fromUtf8(c.format)),
             quadrantImage(c.size), c.format);

    ASSERT_TRUE(choose(c.slot, path));

    EXPECT_EQ(cover.preview->picture().naturalSize(), c.size);
    EXPECT_EQ(cover.type->currentIndex(), c.positionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, PictureRatio,
    testing::Values(
        RatioCase{"SquareOnCover2", CoverSlot::Cover2, QSize(1000, 1000), "jpeg", 0},
        RatioCase{"BackWithSpineOnCover1", CoverSlot::Cover1, QSize(1280, 1000), "bmp", 1},
        RatioCase{"ThreeToTwoStays", CoverSlot::Cover1, QSize(1500, 1000), "jpeg", 4},
        RatioCase{"AtLowerSquareBound", CoverSlot::Cover1, QSize(960, 1000), "png", 4},
        RatioCase{"InsideLowerSquareBound", CoverSlot::Cover1, QSize(961, 1000), "png", 0},
        RatioCase{"AtUpperSquareBound", CoverSlot::Cover2, QSize(1040, 1000), "png", 4},
        RatioCase{"InsideUpperSquareBound", CoverSlot::Cover2, QSize(1039, 1000), "png", 0},
        RatioCase{"AtLowerSpineBound", CoverSlot::Cover1, QSize(1230, 1000), "png", 4},
        RatioCase{"InsideLowerSpineBound", CoverSlot::Cover1, QSize(1231, 1000), "png", 1},
        RatioCase{"AtUpperSpineBound", CoverSlot::Cover2, QSize(1310, 1000), "png", 4},
        RatioCase{"InsideUpperSpineBound", CoverSlot::Cover2, QSize(1309, 1000), "png", 1},
        RatioCase{"PortraitSquareIsNoSquare", CoverSlot::Cover1, QSize(1000, 1280), "png", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureSelection, SquareOnCover2TakesFrontGeometryAndLeavesTheLandscapeFlag)
{
    rig.one.type->setCurrentIndex(3);
    ASSERT_TRUE(rig.landscape->isChecked());
    rig.two.type->setCurrentIndex(6);

    ASSERT_TRUE(choose(CoverSlot::Cover2, file(QStringLiteral("square.jpg"),
                                               quadrantImage(QSize(1000, 1000)), "jpeg")));

    EXPECT_EQ(rig.two.type->currentIndex(), 0);
    EXPECT_EQ(rig.two.x->text(), u"2.54");
    EXPECT_EQ(rig.two.y->text(), u"14");
    EXPECT_EQ(rig.two.h->text(), u"12.1");
    EXPECT_EQ(rig.two.v->text(), u"12.1");
    EXPECT_EQ(rig.two.preview->widthCm(), 6.05f);
    EXPECT_TRUE(rig.landscape->isChecked());
    EXPECT_EQ(sizer->widthCm(), sizer->heightCm());
}

TEST_F(PictureSelection, BackWithSpineOnCover1SetsLandscapeFromItsGeometry)
{
    rig.one.type->setCurrentIndex(0);
    ASSERT_FALSE(rig.landscape->isChecked());

    ASSERT_TRUE(choose(CoverSlot::Cover1,
                       file(QStringLiteral("back.bmp"), quadrantImage(QSize(1280, 1000)), "bmp")));

    EXPECT_EQ(rig.one.type->currentIndex(), 1);
    EXPECT_TRUE(rig.landscape->isChecked());
    EXPECT_EQ(rig.one.h->text(), u"15");
    EXPECT_EQ(rig.one.preview->widthCm(), 7.5f);
    EXPECT_EQ(rig.one.preview->heightCm(), 5.9f);
}

TEST_F(PictureSelection, PhotoTurnedByItsOrientationIsMeasuredUpright)
{
    // Stored 1000 x 1280 with orientation 6 (turn right): upright it is 1280 x 1000.
    QFile stored(file(QStringLiteral("stored.jpg"), quadrantImage(QSize(1000, 1280)), "jpeg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QString path = writeBytes(QDir(dir.path()), QStringLiteral("phone.jpg"),
                                    withOrientation6(stored.readAll()));
    ASSERT_EQ(QImageReader(path).transformation(), QImageIOHandler::TransformationRotate90);
    rig.one.type->setCurrentIndex(4);

    ASSERT_TRUE(choose(CoverSlot::Cover1, path));

    EXPECT_EQ(rig.one.preview->picture().naturalSize(), QSize(1280, 1000));
    EXPECT_EQ(rig.one.type->currentIndex(), 1);
}

// What ends the selection before the preview takes a picture: nothing changes.
struct RefusedCase {
    const char* name;
    QString (*makeFile)(const QDir& dir); // empty: the dialog is cancelled
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedPicture : public PictureSelection, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPicture, LeavesPreviewTypeAndBoxesAsTheyWere)
{
    const RefusedCase& c = GetParam();
    rig.two.type->setCurrentIndex(5);
    const qint64 shown = rig.two.preview->picture().cacheKey();
    const float width = rig.two.preview->widthCm();
    const double sizerWidth = sizer->widthCm();

    const QString path = c.makeFile ? c.makeFile(QDir(dir.path())) : QString();
    const bool taken =
        c.makeFile ? select(CoverSlot::Cover2,
                            ModalDialogDriver::chooseFile(path, ModalDialogDriver::Filter::Last))
                   : select(CoverSlot::Cover2, &ModalDialogDriver::reject);

    EXPECT_FALSE(taken);
    // A cancel says nothing; a file that gives no picture is named with the loader's reason.
    if (c.makeFile) {
        EXPECT_EQ(lastChoice.result, PictureChoice::Result::Unreadable);
        EXPECT_EQ(lastChoice.file, QDir::toNativeSeparators(path));
        EXPECT_FALSE(lastChoice.reason.isEmpty());
        EXPECT_TRUE(failureMessage(lastChoice)
                        .startsWith(QStringLiteral("The picture \"%1\" was not loaded: ")
                                        .arg(QDir::toNativeSeparators(path))))
            << failureMessage(lastChoice).toStdString();
    } else {
        EXPECT_EQ(lastChoice.result, PictureChoice::Result::Cancelled);
        EXPECT_TRUE(failureMessage(lastChoice).isEmpty());
    }
    EXPECT_EQ(rig.two.preview->picture().cacheKey(), shown);
    EXPECT_EQ(rig.two.preview->widthCm(), width);
    EXPECT_EQ(rig.two.type->currentIndex(), 5);
    EXPECT_EQ(rig.two.h->text(), u"15.1");
    EXPECT_EQ(sizer->widthCm(), sizerWidth);
    EXPECT_TRUE(dialog.cancelError);
    EXPECT_EQ(dialog.filter, u"Graphic Files (*.jpg, *.jpeg, *.gif, *.bmp)|*.jpg;*.jpeg;*.gif;*.bmp"
                             u"|JPG Files (*.jpg, *.jpeg)|*.jpg;*.jpeg|GIF Files (*.gif)|*.gif"
                             u"|Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*");
}

std::vector<RefusedCase> refusedCases()
{
    std::vector<RefusedCase> cases{
        RefusedCase{"Cancelled", nullptr},
        RefusedCase{"TextFile",
                    [](const QDir& d) {
                        return writeBytes(d, QStringLiteral("notes.txt"), "not a picture\n");
                    }},
        RefusedCase{"ZeroBytes",
                    [](const QDir& d) { return writeBytes(d, QStringLiteral("empty.jpg"), {}); }},
        RefusedCase{"RandomBytes",
                    [](const QDir& d) {
                        return writeBytes(d, QStringLiteral("noise.jpg"), randomBytes(4096));
                    }},
        RefusedCase{"HugeHeader",
                    [](const QDir& d) {
                        return writeBytes(d, QStringLiteral("huge.bmp"), hugeBitmapHeader());
                    }},
    };
#ifdef Q_OS_UNIX
    // Neither has an end to read to (nor a writer, for the FIFO).
    cases.push_back({"LinkToDevZero", [](const QDir& d) {
                         const QString link = d.filePath(QStringLiteral("zero.jpg"));
                         return QFile::link(QStringLiteral("/dev/zero"), link) ? link : QString();
                     }});
    cases.push_back({"LinkToAFifo", [](const QDir& d) {
                         const QString fifo = d.filePath(QStringLiteral("pipe"));
                         const QString link = d.filePath(QStringLiteral("pipe.jpg"));
                         const bool made = ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0;
                         return made && QFile::link(fifo, link) ? link : QString();
                     }});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedPicture, testing::ValuesIn(refusedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFailureMessage, EndsWithTheReasonAsASentence)
{
    const auto told = [](const char* reason) {
        return failureMessage({PictureChoice::Result::Unreadable, QStringLiteral("/p/a.jpg"),
                               QString::fromUtf8(reason)})
            .toStdString();
    };
    EXPECT_EQ(told("Unsupported image format"),
              "The picture \"/p/a.jpg\" was not loaded: unsupported image format. The cover "
              "keeps its picture.");
    EXPECT_EQ(told("GIF decoder failed."),
              "The picture \"/p/a.jpg\" was not loaded: GIF decoder failed. The cover keeps its "
              "picture.");
    EXPECT_EQ(told(""), "The picture \"/p/a.jpg\" was not loaded: it is no picture Sleevium can "
                        "read. The cover keeps its picture.");
    EXPECT_TRUE(
        failureMessage({PictureChoice::Result::Taken, QStringLiteral("/p/a.jpg"), {}}).isEmpty());
}

TEST_F(PictureSelection, TruncatedJpegDoesNoHarm)
{
    QFile full(file(QStringLiteral("whole.jpg"), quadrantImage(QSize(400, 400)), "jpeg"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    const QString cut =
        writeBytes(QDir(dir.path()), QStringLiteral("cut.jpg"), bytes.left(bytes.size() / 2));
    const qint64 shown = rig.one.preview->picture().cacheKey();

    if (choose(CoverSlot::Cover1, cut))
        EXPECT_EQ(rig.one.preview->picture().naturalSize(), QSize(400, 400));
    else
        EXPECT_EQ(rig.one.preview->picture().cacheKey(), shown);
}

TEST_F(PictureSelection, NextOpenStartsAtTheFileChosenLastForEitherCover)
{
    const QString path = file(QStringLiteral("first.jpg"), quadrantImage(QSize(300, 200)), "jpeg");
    ASSERT_TRUE(choose(CoverSlot::Cover1, path));

    QString offeredName;
    QString offeredFolder;
    const bool taken = select(CoverSlot::Cover2, [&](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            offeredName = edit->text();
        if (files)
            offeredFolder = files->directory().absolutePath();
        ModalDialogDriver::reject(d);
    });

    EXPECT_FALSE(taken);
    EXPECT_EQ(offeredName, u"first.jpg");
    EXPECT_EQ(offeredFolder, QDir(dir.path()).absolutePath());
}

TEST_F(PictureSelection, CurrentFolderFollowsTheChosenFileOnlyWithoutNoChangeDir)
{
    const QString before = QDir::currentPath();
    QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("follow")) && root.mkdir(QStringLiteral("stay")));
    const QString follow =
        writePicture(QDir(root.filePath(QStringLiteral("follow"))), QStringLiteral("a.png"),
                     quadrantImage(QSize(50, 40)), "png");
    const QString stay = writePicture(QDir(root.filePath(QStringLiteral("stay"))),
                                      QStringLiteral("b.png"), quadrantImage(QSize(50, 40)), "png");

    dialog.flags = 0;
    ASSERT_TRUE(choose(CoverSlot::Cover1, follow));
    EXPECT_EQ(dialog.currentFolder(), root.filePath(QStringLiteral("follow")));

    dialog.flags = OpenDialogFlag::KeepCurrentFolder | OpenDialogFlag::HideReadOnly;
    ASSERT_TRUE(choose(CoverSlot::Cover2, stay));
    EXPECT_EQ(dialog.currentFolder(), root.filePath(QStringLiteral("follow")));
    EXPECT_EQ(QDir::currentPath(), before);
}

} // namespace
