// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build as a Windows user meets it, under Wine on a private X display: its window,
// the one copy per settings file, what a close and the end of the session write (the settings
// file in the all-users documents folder, the registry), a picture chosen in the open dialog
// and printed through the Windows printer, side by side with the Linux build's print on the
// same private print queue.
#include "CupsScheduler.h"
#include "PrintedPdf.h"
#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "TestPictures.h"
#include "WindowKeys.h"
#include "WineDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtMath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace sleevium;
using test::CupsScheduler;
using test::defaultFileBytes;
using test::kTitle;
using test::PrintedPdf;
using test::readAll;
using test::WinePrefix;

namespace {

const QString kStoreKey = QStringLiteral("HKCU\\Software\\Sleevium\\Sleevium\\Default");

QString windowsProgram() { return QStringLiteral(SLEEVIUM_WINDOWS_PROGRAM); }

class WineProgram : public test::WineDesktop {
protected:
    QString dataFolder() const { return prefix.publicDocuments() + QStringLiteral("/Sleevium"); }
    QString settingsFile() const { return dataFolder() + QStringLiteral("/sleevium.slv"); }
    QString storedPath() const { return prefix.registryValue(kStoreKey, QStringLiteral("Path")); }
};

TEST_F(WineProgram, TheWindowOpensAndACloseWritesTheFileAndTheRegistry)
{
    auto program = launch(windowsProgram());
    const QString main = windowOf(*program, kTitle);
    ASSERT_FALSE(main.isEmpty());
    // C:\Users\Public\Documents\Sleevium, made at the start; written at the close only.
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_FALSE(QFile::exists(settingsFile()));
    // The look under Wine, for a person to check.
    const QString artefacts = QStringLiteral(SLEEVIUM_ARTEFACT_DIR);
    QDir().mkpath(artefacts);
    EXPECT_TRUE(display.screenshot(artefacts + QStringLiteral("/wine-main-window.png")));
    closeAndExpectCleanExit(*program, main);
    EXPECT_EQ(readAll(settingsFile()), defaultFileBytes());
    EXPECT_EQ(storedPath(), WinePrefix::windowsPathOf(prefix.scratch()));
}

TEST_F(WineProgram, ASecondCopyEndsAtOnceAndTheFirstRunsOn)
{
    auto first = launch(windowsProgram());
    const QString main = windowOf(*first, kTitle);
    ASSERT_FALSE(main.isEmpty());
    auto second = launch(windowsProgram());
    expectCleanExit(*second);
    EXPECT_FALSE(QFile::exists(settingsFile())) << "the second copy wrote the settings";
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(display.waitForWindows(first->processId(), kTitle), QStringList{main});
    closeAndExpectCleanExit(*first, main);
    EXPECT_EQ(readAll(settingsFile()), defaultFileBytes());
}

// Windows asks every window whether the session may end (WM_QUERYENDSESSION) and then ends it
// (WM_ENDSESSION): the program saves as at a close, as it does at SIGTERM on Linux.
TEST_F(WineProgram, TheEndOfTheSessionSavesLikeAClose)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("13.5\r\n");
    file.close();
    auto program = launch(windowsProgram());
    ASSERT_FALSE(windowOf(*program, kTitle).isEmpty());
    const WinePrefix::RunResult ended =
        prefix.run(QStringLiteral("wineboot"), {QStringLiteral("--end-session")});
    EXPECT_TRUE(ended.finished && ended.exitCode == 0) << qPrintable(ended.output);
    ASSERT_TRUE(program->waitForFinished(kExitWaitMs)) << "the session's end did not end it";
    QByteArray expected = defaultFileBytes();
    expected.replace(0, 4, "13.5");
    EXPECT_EQ(readAll(settingsFile()), expected);
    EXPECT_EQ(storedPath(), WinePrefix::windowsPathOf(prefix.scratch()));
}

// Without any printer Windows' printer dialog does not come; the print is told in the same box
// as on Linux, with the program's title.
TEST_F(WineProgram, APrintWithoutAnyPrinterIsTold)
{
    auto program = launch(windowsProgram());
    const QString main = windowOf(*program, kTitle);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_NO_FATAL_FAILURE(waitUntilKeysReach(*program, main));
    ASSERT_TRUE(display.sendKeys(test::tabsToPrintCover1() << QStringLiteral("Return")));
    const QString box = display.waitForWindowBeside(program->processId(), kTitle, main);
    ASSERT_FALSE(box.isEmpty()) << "no message box";
    ASSERT_TRUE(display.activate(box));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
    EXPECT_TRUE(display.waitForWindowsWhere(
        program->processId(), kTitle, [&](const QStringList& w) { return w == QStringList{main}; }))
        << "the message box stayed";
    closeAndExpectCleanExit(*program, main);
}

// Where a frame line of the page lies, in cm from the paper's corner.
struct Frame {
    double left = qQNaN(), right = qQNaN(), top = qQNaN(), bottom = qQNaN();
};

Frame measuredFrame(const QString& pdf, QRectF nearCm)
{
    const PrintedPdf page(pdf);
    const QPointF middle = nearCm.center();
    return {page.lineCm(Qt::Vertical, nearCm.left(), middle.y()),
            page.lineCm(Qt::Vertical, nearCm.right(), middle.y()),
            page.lineCm(Qt::Horizontal, nearCm.top(), middle.x()),
            page.lineCm(Qt::Horizontal, nearCm.bottom(), middle.x())};
}

// Wine's PostScript driver prints at 300 dots an inch or finer, where a device pixel is below
// 0.1 mm: the bound is 0.1 mm.
constexpr double kSideBySideToleranceCm = std::max(0.01, 2.54 / 300);

class WinePrint : public WineProgram {
protected:
    CupsScheduler cups;
    test::TestAccount linuxAccount;
    QString pictureName = QStringLiteral("cover.jpg");
    static constexpr QRgb kOchre = qRgb(200, 200, 100);

    void SetUp() override
    {
        WineProgram::SetUp();
        if (HasFatalFailure())
            return;
        // Before any program asks libcups for a server: Wine's libcups honours it as well.
        ASSERT_TRUE(cups.start()) << qPrintable(cups.errorString());
        cupsServer = cups.socketPath();
        ASSERT_TRUE(linuxAccount.isValid());
    }

    // A square picture, which keeps cover 1 at "CD Front (US)", in a folder named with letters
    // outside ASCII; the folder of a user of that name in the prefix.
    QString writePicture(const QString& folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        return test::writePicture(QDir(folder), pictureName,
                                  test::quadrantImage(QSize(600, 600), QColor(kOchre),
                                                      QColor(kOchre), QColor(kOchre),
                                                      QColor(kOchre)),
                                  "jpeg");
    }

    // Ctrl+1 opens the open dialog in the working folder, where the picture is; its name and
    // Return choose it. Then ten Tabs and Return press "Print Cover 1", Return confirms the
    // printer dialog with the default printer, the scheduler's queue; the job's document.
    QString choosePictureAndPrint(QProcess& program, const QString& main)
    {
        const qint64 pid = program.processId();
        const auto onlyMain = [&](const QStringList& w) { return w == QStringList{main}; };
        waitUntilKeysReach(program, main);
        EXPECT_TRUE(display.sendKeys({QStringLiteral("ctrl+1")}));
        const QString dialog = display.waitForWindowBeside(pid, QString(), main);
        if (dialog.isEmpty()) {
            ADD_FAILURE() << "no open dialog";
            return {};
        }
        EXPECT_TRUE(display.activate(dialog));
        EXPECT_TRUE(display.typeText(pictureName));
        EXPECT_TRUE(display.sendKeys({QStringLiteral("Return")}));
        if (!display.waitForWindowsWhere(pid, QString(), onlyMain)) {
            ADD_FAILURE() << "the open dialog stayed";
            return {};
        }
        const int jobsBefore = cups.jobCount();
        waitUntilKeysReach(program, main);
        EXPECT_TRUE(display.sendKeys(test::tabsToPrintCover1() << QStringLiteral("Return")));
        const QStringList printDialog = display.waitForWindows(pid, QStringLiteral("Print"));
        if (printDialog.size() != 1) {
            QDir().mkpath(QStringLiteral(SLEEVIUM_ARTEFACT_DIR));
            display.screenshot(QStringLiteral(SLEEVIUM_ARTEFACT_DIR "/wine-no-printer-dialog.png"));
            ADD_FAILURE() << "no printer dialog";
            return {};
        }
        EXPECT_TRUE(display.activate(printDialog.first()));
        EXPECT_TRUE(display.sendKeys({QStringLiteral("Return")}));
        EXPECT_TRUE(display.waitForWindowsWhere(pid, QString(), onlyMain))
            << "the printer dialog stayed";
        const QStringList jobs = cups.waitForJobFiles();
        EXPECT_EQ(cups.jobCount(), jobsBefore + 1) << qPrintable(cups.errorLog());
        return jobs.size() > jobsBefore ? jobs.constLast() : QString();
    }

    std::unique_ptr<QProcess> launchLinux(const QString& workingDirectory)
    {
        QProcessEnvironment env = linuxAccount.environment(
            display.clientEnvironment(QProcessEnvironment::systemEnvironment()));
        env.insert(QStringLiteral("CUPS_SERVER"), cups.socketPath());
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(workingDirectory);
        process->start(test::programPath(), {});
        EXPECT_TRUE(process->waitForStarted(kExitWaitMs));
        return process;
    }
};

TEST_F(WinePrint, APictureChosenInTheOpenDialogPrintsWhereTheLinuxBuildPrintsIt)
{
    // The Linux build on the same queue: the place every print test of it holds it to.
    const QString linuxFolder = linuxAccount.path(QStringLiteral("Zo\u00eb's covers"));
    ASSERT_FALSE(writePicture(linuxFolder).isEmpty());
    auto linuxProgram = launchLinux(linuxFolder);
    const QString linuxMain = windowOf(*linuxProgram, kTitle);
    ASSERT_FALSE(linuxMain.isEmpty());
    const QString linuxJob = choosePictureAndPrint(*linuxProgram, linuxMain);
    closeAndExpectCleanExit(*linuxProgram, linuxMain);
    ASSERT_FALSE(linuxJob.isEmpty());

    const QString windowsFolder =
        prefix.cDrive() + QStringLiteral("/users/Zo\u00eb/Pictures/Zo\u00eb's covers");
    ASSERT_FALSE(writePicture(windowsFolder).isEmpty());
    auto program = launch(windowsProgram(), true, windowsFolder);
    const QString main = windowOf(*program, kTitle);
    ASSERT_FALSE(main.isEmpty());
    const QString windowsJob = choosePictureAndPrint(*program, main);
    closeAndExpectCleanExit(*program, main);
    ASSERT_FALSE(windowsJob.isEmpty());
    EXPECT_EQ(storedPath(), QStringLiteral("C:\\users\\Zo\u00eb\\Pictures\\Zo\u00eb's covers"));

    // Cover 1's defaults: 12.1 cm square at (2.54, 1.1) from the printable corner.
    const QRectF expected =
        QRectF(2.54, 1.1, 12.1, 12.1).translated(CupsScheduler::kPrintableCornerCm);
    const Frame onLinux = measuredFrame(linuxJob, expected);
    const Frame onWindows = measuredFrame(windowsJob, expected);
    const double tolerance = kSideBySideToleranceCm;
    std::printf("frame in cm from the paper's corner, left right top bottom: Linux %.4f %.4f "
                "%.4f %.4f, Windows under Wine %.4f %.4f %.4f %.4f\n",
                onLinux.left, onLinux.right, onLinux.top, onLinux.bottom, onWindows.left,
                onWindows.right, onWindows.top, onWindows.bottom);
    EXPECT_NEAR(onLinux.left, expected.left(), PrintedPdf::kToleranceCm);
    EXPECT_NEAR(onLinux.top, expected.top(), PrintedPdf::kToleranceCm);
    EXPECT_NEAR(onWindows.left, onLinux.left, tolerance);
    EXPECT_NEAR(onWindows.right, onLinux.right, tolerance);
    EXPECT_NEAR(onWindows.top, onLinux.top, tolerance);
    EXPECT_NEAR(onWindows.bottom, onLinux.bottom, tolerance);
    // The chosen picture, not the placeholder, inside the frame.
    EXPECT_NEAR(PrintedPdf(windowsJob).greyAt(expected.center()), qGray(kOchre), 16);
}

} // namespace
