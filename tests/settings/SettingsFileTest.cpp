#include "settings/SettingsFile.h"
#include "cover/CoverGeometryDefaults.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sleevium;
using A = GeometryArray;

namespace {

// The file a table of defaults gives, with the point as separator.
QByteArray defaultFileBytes()
{
    const char* const cover1[13] = {
        "12.1\r\n12.1\r\n2.54\r\n1.1\r\n", "15\r\n11.8\r\n2.54\r\n1.1\r\n",
        "13.7\r\n11.8\r\n2.54\r\n1.1\r\n", "27.8\r\n18.2\r\n0.1\r\n0.1\r\n",
        "12.2\r\n12.4\r\n2.54\r\n1.1\r\n", "15.1\r\n12.3\r\n2.54\r\n1.1\r\n",
        "16.4\r\n12.3\r\n2.54\r\n1.1\r\n"};
    const char* const cover2[13] = {
        "12.1\r\n12.1\r\n2.54\r\n14\r\n", "15\r\n11.8\r\n2.54\r\n14\r\n",
        "13.7\r\n11.8\r\n2.54\r\n14\r\n", "11.8\r\n11.8\r\n4.6\r\n14.5\r\n",
        "12.2\r\n12.4\r\n2.54\r\n14\r\n", "15.1\r\n12.3\r\n2.54\r\n14\r\n",
        "16.4\r\n12.3\r\n2.54\r\n14\r\n"};
    QByteArray bytes;
    for (int i = 0; i < 13; ++i)
        bytes += cover1[i] ? cover1[i] : "10\r\n10\r\n2.54\r\n1.1\r\n";
    for (int i = 0; i < 13; ++i)
        bytes += cover2[i] ? cover2[i] : "10\r\n10\r\n2.54\r\n14\r\n";
    return bytes;
}

CoverGeometryTable defaultTable()
{
    CoverGeometryTable table;
    CoverGeometryDefaults::resetToDefaults(table);
    return table;
}

class SettingsFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    SettingsFile file{dir.path()};

    void writeRaw(const QByteArray& bytes)
    {
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw() const
    {
        QFile f(file.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(SettingsFileTest, DefaultsAreWrittenByteForByteAndRoundTrip)
{
    EXPECT_EQ(file.path(), dir.filePath(u"sleevium.slv"_qs));
    ASSERT_TRUE(file.write(defaultTable(), u'.').ok);
    const QByteArray written = readRaw();
    EXPECT_EQ(written.count("\r\n"), 104);
    EXPECT_EQ(written, defaultFileBytes());

    CoverGeometryTable read;
    ASSERT_TRUE(file.read(read));
    EXPECT_EQ(read.entry(A::Size1h, 1), GeometryEntry::text(u"12.1"_qs));
    EXPECT_EQ(read.entry(A::CDY_B, 13), GeometryEntry::text(u"14"_qs));
    ASSERT_TRUE(file.write(read, u'.').ok);
    EXPECT_EQ(readRaw(), written);
    EXPECT_EQ(leftovers(), QStringList{u"sleevium.slv"_qs});
}

TEST_F(SettingsFileTest, TheUsersSeparatorGoesIntoTheFileAndReadsBack)
{
    const QByteArray bytes = SettingsFile::serialize(defaultTable(), u',');
    EXPECT_TRUE(bytes.startsWith("12,1\r\n12,1\r\n2,54\r\n1,1\r\n"));

    // Arabic and Persian locales separate decimals with U+066B.
    for (const QChar separator : {QChar(u','), QChar(u'\u066b')}) {
        ASSERT_TRUE(file.write(defaultTable(), separator).ok);
        CoverGeometryTable read;
        ASSERT_TRUE(file.read(read));
        for (int index = 1; index <= 13; ++index) {
            for (const A array : kAllGeometryArrays)
                ASSERT_EQ(read.entry(array, index).toText(separator),
                          defaultTable().entry(array, index).toText(separator))
                    << index << " " << int(separator.unicode());
        }
    }
}

TEST_F(SettingsFileTest, EntriesAreTrimmedOfSpacesOnlyAndEmptyEntriesGiveEmptyLines)
{
    CoverGeometryTable table;
    table.entry(A::Size1h, 1) = GeometryEntry::text(u" 12.5 "_qs);
    table.entry(A::Size1v, 1) = GeometryEntry::text(u"\t3"_qs);
    const QByteArray bytes = SettingsFile::serialize(table, u'.');
    EXPECT_TRUE(bytes.startsWith("12.5\r\n\t3\r\n\r\n\r\n"));
    EXPECT_EQ(bytes.size(), 104 * 2 + 4 + 2);
}

TEST_F(SettingsFileTest, AShortFileFillsInFileOrderAndLeavesTheRest)
{
    QByteArray bytes;
    for (int line = 1; line <= 50; ++line)
        bytes += QByteArray::number(line) + "\r\n";
    writeRaw(bytes);
    CoverGeometryTable table;
    ASSERT_TRUE(file.read(table));
    EXPECT_EQ(table.entry(A::Size1h, 1), GeometryEntry::text(u"1"_qs));
    EXPECT_EQ(table.entry(A::CDY_A, 4), GeometryEntry::text(u"16"_qs));
    EXPECT_EQ(table.entry(A::CDY_A, 12), GeometryEntry::text(u"48"_qs));
    EXPECT_EQ(table.entry(A::Size1h, 13), GeometryEntry::text(u"49"_qs));
    EXPECT_EQ(table.entry(A::Size1v, 13), GeometryEntry::text(u"50"_qs));
    EXPECT_TRUE(table.entry(A::CDX_A, 13).holdsNothing());
    EXPECT_TRUE(table.entry(A::Size2h, 1).holdsNothing());

    CoverGeometryDefaults::fillUnsetEntries(table);
    EXPECT_EQ(table.entry(A::CDX_A, 13), GeometryEntry::number(2.54));
    EXPECT_EQ(table.entry(A::CDY_B, 4), GeometryEntry::number(14.5));
}

TEST_F(SettingsFileTest, LinesAreStoredAsReadWithoutLimitOrTrimming)
{
    writeRaw("30.5\r\n 7 \r\nabc\r\n\r\n");
    CoverGeometryTable table;
    ASSERT_TRUE(file.read(table));
    EXPECT_EQ(table.entry(A::Size1h, 1), GeometryEntry::text(u"30.5"_qs));
    EXPECT_EQ(table.entry(A::Size1v, 1), GeometryEntry::text(u" 7 "_qs));
    EXPECT_EQ(table.entry(A::CDX_A, 1), GeometryEntry::text(u"abc"_qs));
    EXPECT_EQ(table.entry(A::CDY_A, 1), GeometryEntry::text(QString()));
    EXPECT_TRUE(table.entry(A::Size1h, 2).holdsNothing());
}

TEST_F(SettingsFileTest, LineEndingsOfOtherSystemsStillReadAsLines)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"CR only", "1\r2\r3\r4\r5"},
                          {"LF only", "1\n2\n3\n4\n5\n"},
                          {"mixed, last line unended", "1\r\n2\n3\r4\r\n5"}};
    for (const Case& c : cases) {
        writeRaw(c.bytes);
        CoverGeometryTable table;
        ASSERT_TRUE(file.read(table)) << c.name;
        EXPECT_EQ(table.entry(A::Size1h, 1), GeometryEntry::text(u"1"_qs)) << c.name;
        EXPECT_EQ(table.entry(A::CDY_A, 1), GeometryEntry::text(u"4"_qs)) << c.name;
        EXPECT_EQ(table.entry(A::Size1h, 2), GeometryEntry::text(u"5"_qs)) << c.name;
        EXPECT_TRUE(table.entry(A::Size1v, 2).holdsNothing()) << c.name;
    }
}

TEST_F(SettingsFileTest, LinesAfterThe104thAreIgnored)
{
    QByteArray bytes = defaultFileBytes();
    bytes += "99\r\n98\r\n";
    writeRaw(bytes);
    CoverGeometryTable table;
    ASSERT_TRUE(file.read(table));
    EXPECT_EQ(table.entry(A::CDY_B, 13), GeometryEntry::text(u"14"_qs));
    EXPECT_EQ(SettingsFile::serialize(table, u'.'), defaultFileBytes());
}

TEST_F(SettingsFileTest, MissingFileOrAFolderOfThatNameLeavesTheTableAlone)
{
    CoverGeometryTable table;
    table.entry(A::CDX_A, 1) = GeometryEntry::text(u"3"_qs);
    const CoverGeometryTable before = table;
    EXPECT_FALSE(file.read(table));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sleevium.slv"_qs));
    EXPECT_FALSE(file.read(table));
    EXPECT_EQ(table, before);
    EXPECT_FALSE(file.write(table, u'.').ok);
}

TEST_F(SettingsFileTest, AWriteIntoAVanishedFolderFailsAndSaysWhy)
{
    SettingsFile gone(dir.filePath(u"removed"_qs));
    const SettingsWriteResult result = gone.write(defaultTable(), u'.');
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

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
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// Whatever a damaged or foreign file holds, reading it fills entries with text, the defaults
// fill the rest and the next write is a proper file again.
TEST(SettingsFileDamage, AnyBytesReadIntoAWritableTable)
{
    QRandomGenerator random(20261224);
    // Digits and signs, blanks, line ends, letters, high bytes and NUL.
    const QByteArray alphabet = QByteArray("0123456789.,-+eE \t\r\n\r\nabc\xff\x80") + '\0';
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(int(random.bounded(4000)), '\0');
        for (char& c : bytes)
            c = alphabet[int(random.bounded(alphabet.size()))];
        CoverGeometryTable table;
        SettingsFile::parse(bytes, table);
        CoverGeometryDefaults::fillUnsetEntries(table);
        for (int index = 1; index <= 13; ++index) {
            for (const A array : kAllGeometryArrays)
                ASSERT_FALSE(table.entry(array, index).isUnset()) << round;
        }
        const QByteArray written = SettingsFile::serialize(table, u'.');
        ASSERT_EQ(written.count("\r\n"), 104) << round;
        CoverGeometryTable again;
        SettingsFile::parse(written, again);
        ASSERT_EQ(SettingsFile::serialize(again, u'.'), written) << round;
    }
}

// The settings store's file is written by Qt's settings class, which would replace
// whatever the name stands for and reads the old file whole first; the same rule as for the
// settings file holds, and a file above 1 MiB (the program's own is under 100 bytes) is not
// read. A FIFO would block the read for ever.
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

TEST_P(StoreTarget, WritesOnlyToAFileOrThroughALinkToOne)
{
    const SaveTargetCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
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
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(SettingsStore, ValuesLandUnderApplicationSectionAndKey)
{
    ASSERT_TRUE(SettingsStore::storePath(u"/some/folder"_qs).ok);
    ASSERT_TRUE(SettingsStore::storeSkinFile(u"none"_qs).ok);
    const QString conf = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Sleevium/Sleevium.conf"_qs;
    QSettings stored(conf, QSettings::IniFormat);
    EXPECT_EQ(stored.value(u"Default/Path"_qs).toString(), u"/some/folder");
    EXPECT_EQ(stored.value(u"Skin/File"_qs).toString(), u"none");
}

} // namespace
