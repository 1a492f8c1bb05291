// SPDX-License-Identifier: GPL-3.0-or-later
// Where the single-copy lock may go: only a folder of this user's that nobody else can write.

#include "platform/SingleCopyGuard.h"
#include "TestNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace sleevium;

namespace {

TEST(SingleCopyGuard, PassesFoldersThatAreMissingForeignOpenOrLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto path = [&](const char* name) { return root.filePath(QLatin1String(name)); };
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("open")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("open")).constData(), 0777), 0);
    ASSERT_TRUE(dir.mkdir(QStringLiteral("target")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("target")).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(path("target"), path("link")));

    std::vector<SingleCopyGuard::Place> places = {
        {path("missing"), false}, {path("open"), true}, {path("link"), true}};
    // Another user's folder in a shared place, as on a multi-user /tmp (root can make one).
    if (::geteuid() == 0) {
        if (const passwd* nobody = ::getpwnam("nobody")) {
            ASSERT_EQ(::mkdir(QFile::encodeName(path("foreign")).constData(), 0700), 0);
            ASSERT_EQ(::chown(QFile::encodeName(path("foreign")).constData(), nobody->pw_uid,
                              nobody->pw_gid),
                      0);
            places.push_back({path("foreign"), true});
        }
    }
    EXPECT_TRUE(SingleCopyGuard::firstSafeFolder(places).isEmpty());

    places.push_back({path("mine"), true});
    EXPECT_EQ(SingleCopyGuard::firstSafeFolder(places), path("mine"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("mine")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SingleCopyGuard, OneLockPerSettingsFileTakenOnceAndFreedForTheNext)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("a/Sleevium")) && dir.mkpath(QStringLiteral("b")));
    const QString fileA = root.filePath(QStringLiteral("a/Sleevium/sleevium.slv"));
    // The same file reached through a link to its folder names the same lock.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("a/Sleevium")),
                            root.filePath(QStringLiteral("b/Sleevium"))));
    EXPECT_EQ(SingleCopyGuard::lockNameFor(fileA), SingleCopyGuard::lockNameFor(root.filePath(
                                                       QStringLiteral("b/Sleevium/sleevium.slv"))));
    EXPECT_NE(SingleCopyGuard::lockNameFor(fileA),
              SingleCopyGuard::lockNameFor(root.filePath(QStringLiteral("b/sleevium.slv"))));

    const std::vector<SingleCopyGuard::Place> places = {
        {root.filePath(QStringLiteral("locks")), true}};
    auto first = std::make_unique<SingleCopyGuard>(places);
    SingleCopyGuard second(places);
    EXPECT_FALSE(first->anotherCopyRunning(fileA));
    EXPECT_FALSE(first->anotherCopyRunning(fileA)) << "its own lock is no other copy";
    EXPECT_FALSE(second.anotherCopyRunning(root.filePath(QStringLiteral("b/sleevium.slv"))));
    SingleCopyGuard third(places);
    EXPECT_TRUE(third.anotherCopyRunning(fileA));
    first.reset();
    EXPECT_FALSE(third.anotherCopyRunning(fileA));
}

// Copies of two users (each with a per-user lock folder of its own) on one settings file in a
// shared folder: the lock beside the file finds the other one.
TEST(SingleCopyGuard, ACopyOfAnotherUserIsFoundByTheLockBesideTheFile)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("shared/Sleevium")));
    const QString file = root.filePath(QStringLiteral("shared/Sleevium/sleevium.slv"));
    auto first = std::make_unique<SingleCopyGuard>(
        std::vector<SingleCopyGuard::Place>{{root.filePath(QStringLiteral("locks-a")), true}});
    SingleCopyGuard second({{root.filePath(QStringLiteral("locks-b")), true}});
    EXPECT_EQ(first->runningCopy(file), RunningCopy::None);
    EXPECT_EQ(second.runningCopy(file), RunningCopy::Elsewhere);
    EXPECT_TRUE(
        QFileInfo(root.filePath(QStringLiteral("shared/Sleevium/.sleevium.lock"))).isFile());
    first.reset();
    EXPECT_EQ(second.runningCopy(file), RunningCopy::None);
}

// Whoever can write the shared folder may have put anything under the lock's name: it is
// never followed, blocked on or written through, and the copy starts anyway.
TEST(SingleCopyGuard, ALockNameTakenByAnythingButAPlainFileIsPassed)
{
    for (const char* kind : {"link", "FIFO", "hard link", "folder"}) {
        SCOPED_TRACE(kind);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Sleevium")));
        const QString lock = root.filePath(QStringLiteral("Sleevium/.sleevium.lock"));
        const QString victim = root.filePath(QStringLiteral("victim"));
        QFile mine(victim);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
        mine.close();
        const QByteArray lockName = QFile::encodeName(lock);
        const QByteArray victimName = QFile::encodeName(victim);
        if (std::string(kind) == "link")
            ASSERT_EQ(::symlink(victimName.constData(), lockName.constData()), 0);
        else if (std::string(kind) == "FIFO")
            ASSERT_EQ(::mkfifo(lockName.constData(), 0666), 0);
        else if (std::string(kind) == "hard link")
            ASSERT_EQ(::link(victimName.constData(), lockName.constData()), 0);
        else
            ASSERT_TRUE(QDir().mkdir(lock));
        SingleCopyGuard guard({{root.filePath(QStringLiteral("locks")), true}});
        EXPECT_EQ(guard.runningCopy(root.filePath(QStringLiteral("Sleevium/sleevium.slv"))),
                  RunningCopy::None);
        QFile back(victim);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), QByteArray("mine"));
    }
}

} // namespace
