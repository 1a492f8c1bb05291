// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows parts of the platform library, against the real Win32 services (under Wine in
// the build's tests): the all-users documents folder, the single-copy lock, the console's
// events and what a picture's path may stand for.
#include "TestPictures.h"
#include "platform/CommonDocuments.h"
#include "platform/PictureLoader.h"
#include "platform/SingleCopyGuard.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

using namespace sleevium;

namespace {

TEST(CommonDocuments, IsTheAllUsersDocumentsFolderAsTheShellKnowsIt)
{
    PWSTR known = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_PublicDocuments, 0, nullptr, &known), S_OK);
    const QString expected = QString::fromWCharArray(known);
    CoTaskMemFree(known);
    const QString folder = commonDocumentsFolder();
    EXPECT_EQ(folder.toStdString(), expected.toStdString());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Not the user's own: every user of the machine shares it.
    EXPECT_FALSE(folder.contains(QStringLiteral("Zo\u00eb"))) << qPrintable(folder);
}

TEST(SingleCopyGuard, OneSystemWideLockPerSettingsFileWhateverTheCaseOfItsName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Sleevium")));
    const QString file = root.filePath(QStringLiteral("Sleevium/sleevium.slv"));
    const QString sameFile = root.filePath(QStringLiteral("SLEEVIUM/Sleevium.SLV"));
    const QString otherFile = root.filePath(QStringLiteral("sleevium.slv"));

    auto first = std::make_unique<SingleCopyGuard>();
    EXPECT_TRUE(first->lockPathFor(file).startsWith(QStringLiteral("Global\\sleevium-")));
    EXPECT_EQ(first->lockPathFor(file), first->lockPathFor(sameFile));
    EXPECT_FALSE(first->anotherCopyRunning(file));
    EXPECT_FALSE(first->anotherCopyRunning(file)) << "its own lock is no other copy";

    SingleCopyGuard second;
    EXPECT_TRUE(second.anotherCopyRunning(sameFile));
    EXPECT_FALSE(second.anotherCopyRunning(otherFile));
    SingleCopyGuard third;
    EXPECT_TRUE(third.anotherCopyRunning(file));
    // The lock goes with its holder: nothing stays behind.
    first.reset();
    EXPECT_FALSE(third.anotherCopyRunning(file));
}

// The console's Ctrl+C comes on a thread of the system's; the request arrives on the
// user-interface thread, through its event loop, and the program goes on running. (Wine's
// console makes no Ctrl+Break, which takes the same way.)
TEST(TerminationSignals, TheConsolesCtrlCBecomesARequestOnTheWindowsThread)
{
    // A console of the test's own: the one it may have been started with (Wine's console of a
    // program run from a terminal, say) need not pass events on.
    FreeConsole();
    if (!AllocConsole()) {
        GTEST_SKIP() << "no console to send events to";
    }
    TerminationSignals termination;
    ASSERT_TRUE(termination.isActive());
    QSignalSpy requests(&termination, &TerminationSignals::terminationRequested);
    QThread* arrivedOn = nullptr;
    QObject::connect(&termination, &TerminationSignals::terminationRequested,
                     [&] { arrivedOn = QThread::currentThread(); });
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_TRUE(requests.wait(10000)) << "no request after Ctrl+C";
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(arrivedOn, QCoreApplication::instance()->thread());
}

TEST(PictureLoader, DevicesPipesAndFoldersAreRefusedWithoutReadingThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A pipe that would answer: refused by its name, never connected to.
    HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\sleevium-test-picture",
                                   PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                   4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("\\\\.\\pipe\\sleevium-test-picture"), "not a regular file"},
        {QStringLiteral("\\\\.\\NUL"), "not a regular file"},
        {QStringLiteral("NUL"), "not a regular file"},
        {dir.path(), "not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        const PictureLoadResult result = loadPictureFile(path);
        EXPECT_FALSE(result) << qPrintable(path);
        EXPECT_EQ(result.error.toStdString(), reason) << qPrintable(path);
    }
    // Waiting for a client would say at once that one has come.
    OVERLAPPED waiting = {};
    waiting.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(ConnectNamedPipe(pipe, &waiting));
    EXPECT_NE(GetLastError(), DWORD(ERROR_PIPE_CONNECTED)) << "the loader connected to the pipe";
    CancelIo(pipe);
    CloseHandle(waiting.hEvent);
    CloseHandle(pipe);

    const PictureLoadResult missing = loadPictureFile(dir.filePath(QStringLiteral("gone.jpg")));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(PictureLoader, APictureInAFolderWithNonAsciiLettersLoads)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("Zo\u00eb \u5199\u771f"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = test::writePicture(QDir(folder), QStringLiteral("\u00e9t\u00e9.png"),
                                            test::quadrantImage(QSize(40, 20)), "png");
    ASSERT_FALSE(path.isEmpty());
    const PictureLoadResult loaded = loadPictureFile(path);
    ASSERT_TRUE(loaded) << qPrintable(loaded.error);
    EXPECT_EQ(loaded.picture->naturalSize(), QSize(40, 20));
}

} // namespace
