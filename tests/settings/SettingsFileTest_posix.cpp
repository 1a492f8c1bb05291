// SPDX-License-Identifier: GPL-3.0-or-later
// What the save does on a POSIX system: the kinds of thing a settings file's name may stand
// for, permissions (also on a file system that keeps none), short writes and kills, and the
// settings store's file.
#include "FuseMount.h"
#include "SettingsFileFixture.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sleevium;
using A = GeometryArray;
using test::defaultFileBytes;
using test::defaultTable;
using test::SettingsFileTest;

namespace {

// A data folder on a file system that keeps no permissions (FAT and exFAT, through FUSE or the
// kernel, some network shares): the save copies none, and every save works, not only the
// first, which had no old file to copy them from.
class SaveWithoutPermissions : public testing::TestWithParam<const char*> {};

TEST_P(SaveWithoutPermissions, EverySaveWorks)
{
    if (const QString why = test::FuseMount::unavailableReason(); !why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    QTemporaryDir backing;
    QTemporaryDir mountPoint;
    ASSERT_TRUE(backing.isValid() && mountPoint.isValid());
    test::FuseMount mount;
    ASSERT_TRUE(
        mount.mount(backing.path(), mountPoint.path(), {QString::fromLatin1(GetParam()), {}}))
        << qPrintable(mount.errorString());
    // The fault is there: a mode cannot be changed.
    const QString probe = mountPoint.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(test::writeFile(probe, "x"));
    EXPECT_NE(::chmod(QFile::encodeName(probe).constData(), 0600), 0);

    const SettingsFile file(mountPoint.path());
    CoverGeometryTable table = defaultTable();
    for (const char* width : {"7.5", "8", "9.25"}) {
        SCOPED_TRACE(width);
        table.entry(A::Cover1Width, 1) = GeometryEntry::text(QString::fromLatin1(width));
        const SettingsWriteResult written = file.write(table, u'.');
        ASSERT_TRUE(written.ok) << qPrintable(written.error);
        EXPECT_EQ(test::readAll(file.path()), SettingsFile::serialize(table, u'.'));
    }
    EXPECT_EQ(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Errors, SaveWithoutPermissions,
                         testing::Values("ENOSYS", "EPERM", "EOPNOTSUPP"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SettingsFileTest, AReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the size-limit test covers it";
    writeRaw("old\r\n");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const SettingsWriteResult result = file.write(defaultTable(), u'.');
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(readRaw(), "old\r\n");
}

// A write cut short by the disk (here a file-size limit) must report failure and leave the
// old file whole: the old settings are better than a truncated file that reads as defaults.
TEST_F(SettingsFileTest, AWriteCutShortReportsFailureAndKeepsTheOldFile)
{
    const QByteArray old = "11\r\n22\r\n";
    writeRaw(old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const SettingsWriteResult result = file.write(defaultTable(), u'.');
        ::_exit(result.ok ? 0 : result.error.isEmpty() ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: reported success, 2: failed without a reason";
    EXPECT_EQ(readRaw(), old);
    EXPECT_EQ(leftovers(), QStringList{u"sleevium.slv"_qs});
}

// What sleevium.slv may be besides a file: the save writes only to a regular file (or
// through a link to one) or where nothing is yet. The device node is the test's own (the
// same device as /dev/zero): a write through it would turn it into a regular file.
struct SaveTargetCase {
    const char* name;
    bool saves;
    friend std::ostream& operator<<(std::ostream& out, const SaveTargetCase& c)
    {
        return out << c.name;
    }
};

bool makesADevice(const std::string& kind)
{
    return kind == "device" || kind == "link to a device";
}

class SaveTarget : public testing::TestWithParam<SaveTargetCase> {
protected:
    QTemporaryDir dir;
    QString node() const { return dir.filePath(u"zero-node"_qs); }
    QString target() const { return dir.filePath(u"sleevium.slv"_qs); }

    void plant(const std::string& kind)
    {
        const QByteArray nodePath = QFile::encodeName(node());
        const QByteArray targetPath = QFile::encodeName(target());
        const QByteArray otherPath = QFile::encodeName(dir.filePath(u"mine.slv"_qs));
        if (kind == "device" || kind == "link to a device") {
            ASSERT_EQ(
                ::mknod(kind == "device" ? targetPath : nodePath, S_IFCHR | 0666, makedev(1, 5)), 0)
                << "mknod needs root";
        }
        if (kind == "link to a device") {
            ASSERT_EQ(::symlink(nodePath, targetPath), 0);
        }
        if (kind == "FIFO") {
            ASSERT_EQ(::mkfifo(targetPath, 0600), 0);
        }
        if (kind == "dangling link") {
            ASSERT_EQ(::symlink(otherPath, targetPath), 0);
        }
        if (kind == "link to a file") {
            QFile other(dir.filePath(u"mine.slv"_qs));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("old\r\n");
            other.close();
            ASSERT_EQ(::symlink("mine.slv", targetPath), 0);
        }
        if (kind == "file") {
            QFile file(target());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old\r\n");
        }
        if (kind == "2 GB sparse file") {
            QFile file(target());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64(2) << 30));
        }
    }

    static mode_t typeOf(const QString& path)
    {
        struct stat st = {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
    }
};

TEST_P(SaveTarget, WritesOnlyToAFileOrThroughALinkToOne)
{
    const SaveTargetCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    if (makesADevice(c.name) && ::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    ASSERT_NO_FATAL_FAILURE(plant(c.name));
    const mode_t before = typeOf(target());
    const SettingsWriteResult result = SettingsFile(dir.path()).write(defaultTable(), u'.');
    EXPECT_EQ(result.ok, c.saves) << qPrintable(result.error);
    EXPECT_EQ(result.error.isEmpty(), c.saves);
    const std::string kind = c.name;
    if (c.saves) {
        QFile written(target());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), defaultFileBytes());
        EXPECT_EQ(typeOf(target()), kind == "nothing" ? S_IFREG : before) << "a link stays a link";
    } else {
        EXPECT_EQ(typeOf(target()), before);
        if (kind == "link to a device") {
            EXPECT_EQ(typeOf(node()), mode_t(S_IFCHR));
        }
        if (kind == "dangling link") {
            EXPECT_FALSE(QFile::exists(dir.filePath(u"mine.slv"_qs)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveTarget,
    testing::Values(SaveTargetCase{"nothing", true}, SaveTargetCase{"file", true},
                    SaveTargetCase{"link to a file", true}, SaveTargetCase{"device", false},
                    SaveTargetCase{"link to a device", false}, SaveTargetCase{"FIFO", false},
                    SaveTargetCase{"dangling link", false}),
    [](const auto& info) { return test::testNameOf(info.param.name); });

TEST_F(SettingsFileTest, TheReplacedFileKeepsItsPermissions)
{
    writeRaw("old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), 0640), 0);
    ASSERT_TRUE(file.write(defaultTable(), u'.').ok);
    EXPECT_EQ(readRaw(), defaultFileBytes());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(file.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Killed in the middle of the save (here by the file-size limit's own signal, right after
// the temporary file was made): the old file stays, and what is left has the save's own
// form, which no file of a user's has, so the next start can remove it safely.
TEST_F(SettingsFileTest, AKilledSaveLeavesOnlyATemporaryFileOfItsOwnForm)
{
    const QByteArray old = "11\r\n22\r\n";
    writeRaw(old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        file.write(defaultTable(), u'.');
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readRaw(), old);
    QStringList left = leftovers();
    left.removeOne(u"sleevium.slv"_qs);
    ASSERT_EQ(left.size(), 1) << qPrintable(left.join(u' '));
    EXPECT_TRUE(SettingsFile::isTemporaryName(left.first())) << qPrintable(left.first());
    EXPECT_TRUE(left.first().startsWith(SettingsFile::temporaryPrefix()));

    EXPECT_EQ(file.removeLeftovers(), 1);
    EXPECT_EQ(leftovers(), QStringList{u"sleevium.slv"_qs});
    EXPECT_EQ(readRaw(), old);
}

// The settings store's file is written by Qt's settings class, which would replace
// whatever the name stands for and reads the old file whole first; the same rule as for the
// settings file holds, and a file above 1 MiB (the program's own is under 100 bytes) is not
// read, at the close or at the start. A FIFO would block the read for ever.
class StoreTarget : public SaveTarget {
protected:
    QString store() const
    {
        EXPECT_EQ(SettingsStore::filePath(),
                  qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Sleevium/Sleevium.conf"_qs);
        return SettingsStore::filePath();
    }
    void TearDown() override { QFile::remove(store()); }
};

TEST_P(StoreTarget, IsWrittenAndReadOnlyAsAFileOrThroughALinkToOne)
{
    const SaveTargetCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    if (makesADevice(c.name) && ::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    ASSERT_NO_FATAL_FAILURE(plant(c.name));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store()).path()));
    QFile::remove(store());
    if (typeOf(target()) != 0) {
        ASSERT_EQ(::rename(QFile::encodeName(target()).constData(),
                           QFile::encodeName(store()).constData()),
                  0);
    }
    const mode_t before = typeOf(store());
    const SettingsWriteResult stored = SettingsStore::storePath(u"/some/folder"_qs);
    EXPECT_EQ(stored.ok, c.saves);
    EXPECT_EQ(stored.error.isEmpty(), c.saves);
    // Read by the same rule, so a FIFO never blocks the start-up.
    EXPECT_EQ(SettingsStore::storedPath(),
              c.saves ? std::optional(u"/some/folder"_qs) : std::nullopt);
    const std::string kind = c.name;
    if (c.saves) {
        EXPECT_EQ(QSettings(store(), QSettings::IniFormat).value(u"Default/Path"_qs).toString(),
                  u"/some/folder");
        EXPECT_EQ(typeOf(store()), mode_t(S_IFREG));
    } else {
        EXPECT_EQ(typeOf(store()), before);
        if (kind == "link to a device") {
            EXPECT_EQ(typeOf(node()), mode_t(S_IFCHR));
        }
        if (kind == "2 GB sparse file") {
            EXPECT_EQ(QFileInfo(store()).size(), qint64(2) << 30) << "left as it was";
        }
        if (kind == "dangling link") {
            EXPECT_FALSE(QFile::exists(dir.filePath(u"mine.slv"_qs)));
        }
    }
}

// Planted links are relative to the test's folder and would dangle beside the store, so
// only absolute ones (or none) are moved there.
INSTANTIATE_TEST_SUITE_P(Kinds, StoreTarget,
                         testing::Values(SaveTargetCase{"nothing", true},
                                         // Not a settings file at all: Qt rewrites it.
                                         SaveTargetCase{"file", true},
                                         SaveTargetCase{"FIFO", false},
                                         SaveTargetCase{"2 GB sparse file", false},
                                         SaveTargetCase{"device", false},
                                         SaveTargetCase{"link to a device", false},
                                         SaveTargetCase{"dangling link", false}),
                         [](const auto& info) { return test::testNameOf(info.param.name); });

TEST(SettingsStore, ValuesLandUnderApplicationSectionAndKey)
{
    QFile::remove(SettingsStore::filePath());
    EXPECT_EQ(SettingsStore::storedPath(), std::nullopt) << "nothing stored yet";
    ASSERT_TRUE(SettingsStore::storeSkinFile(u"none"_qs).ok);
    EXPECT_EQ(SettingsStore::storedPath(), std::nullopt) << "a store without the path";
    ASSERT_TRUE(SettingsStore::storePath(u"/some/folder"_qs).ok);
    EXPECT_EQ(SettingsStore::storedPath(), u"/some/folder"_qs);
    ASSERT_TRUE(SettingsStore::storeSkinFile(u"none"_qs).ok);
    const QString conf = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Sleevium/Sleevium.conf"_qs;
    QSettings stored(conf, QSettings::IniFormat);
    EXPECT_EQ(stored.value(u"Default/Path"_qs).toString(), u"/some/folder");
    EXPECT_EQ(stored.value(u"Skin/File"_qs).toString(), u"none");
}

} // namespace
