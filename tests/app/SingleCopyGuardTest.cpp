// SPDX-License-Identifier: GPL-3.0-or-later
// Where the single-copy lock may go: only a folder of this user's that nobody else can write.

#include "platform/SingleCopyGuard.h"
#include "TestNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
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

} // namespace
