// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"
#include "TestFiles.h"
#include "model/CoverGeometryDefaults.h"
#include "settings/SettingsStore.h"

#include "TestNames.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace sleevium;
using A = GeometryArray;
using test::defaultFileBytes;

namespace {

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
    ASSERT_TRUE(file.read(read, u'.'));
    EXPECT_EQ(read.entry(A::Cover1Width, 1), GeometryEntry::text(u"12.1"_qs));
    EXPECT_EQ(read.entry(A::Cover2Y, 13), GeometryEntry::text(u"14"_qs));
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
        ASSERT_TRUE(file.read(read, separator));
        for (int index = 1; index <= 13; ++index) {
            for (const A array : kAllGeometryArrays)
                ASSERT_EQ(read.entry(array, index).toText(separator),
                          defaultTable().entry(array, index).toText(separator))
                    << index << " " << int(separator.unicode());
        }
    }
}

// A file keeps its meaning when the user's decimal separator changes between its write and
// its read: numbers of the other form are turned into the user's, only the separator replaced.
// Line 3 is cover 1's X of the first type, whose default is 2.54.
TEST(SettingsFileLocales, NumbersReadInTheUsersFormWhicheverFormTheFileHas)
{
    struct Case {
        const char* line;
        char16_t reader;
        const char* entry; // nothing: the default number
    };
    const Case cases[] = {
        {"0.5", u',', "0,5"},      {"0,5", u',', "0,5"},
        {"0,5", u'.', "0.5"},      {"0.75", u'.', "0.75"},
        {"-0,5", u'.', "-0.5"},    {"-0.5", u',', "-0,5"},
        {",5", u'.', ".5"},        {".5", u',', ",5"},
        {"30.5", u',', "30,5"},    {"30,5", u'.', "30.5"},
        {"12.10", u',', "12,10"},  {"1.5e1", u',', "1,5e1"},
        {" 7 ", u',', " 7 "},      {"5abc", u',', "5abc"},
        {"1.2.3", u',', "1.2.3"},  {"1,5", u'\u066b', "1\u066b5"},
        {"1\u066b5", u'.', "1.5"}, {"1\u066b5", u',', "1,5"},
        {"0", u',', nullptr},      {"0.0", u',', nullptr},
        {"0,0", u'.', nullptr},    {"abc", u'.', nullptr},
        {"abc", u',', nullptr},    {"", u',', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " read under U+" + std::to_string(int(c.reader)));
        CoverGeometryTable table;
        SettingsFile::parse(QByteArray("12.1\r\n12.1\r\n") + c.line + "\r\n", table, c.reader);
        CoverGeometryDefaults::fillUnsetEntries(table, c.reader);
        const GeometryEntry expected =
            c.entry ? GeometryEntry::text(QString::fromUtf8(c.entry)) : GeometryEntry::number(2.54);
        EXPECT_EQ(table.entry(A::Cover1X, 1), expected);
    }
}

TEST(SettingsFileLocales, ADefaultFileOfEitherFormWritesBackInTheOther)
{
    const QByteArray point = SettingsFile::serialize(defaultTable(), u'.');
    const QByteArray comma = SettingsFile::serialize(defaultTable(), u',');
    ASSERT_NE(point, comma);
    for (const auto& [from, to, separator] :
         {std::tuple{point, comma, u','}, std::tuple{comma, point, u'.'}}) {
        CoverGeometryTable table;
        SettingsFile::parse(from, table, separator);
        CoverGeometryDefaults::fillUnsetEntries(table, separator);
        EXPECT_EQ(SettingsFile::serialize(table, separator), to);
    }
}

TEST_F(SettingsFileTest, EntriesAreTrimmedOfSpacesOnlyAndEmptyEntriesGiveEmptyLines)
{
    CoverGeometryTable table;
    table.entry(A::Cover1Width, 1) = GeometryEntry::text(u" 12.5 "_qs);
    table.entry(A::Cover1Height, 1) = GeometryEntry::text(u"\t3"_qs);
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
    ASSERT_TRUE(file.read(table, u'.'));
    EXPECT_EQ(table.entry(A::Cover1Width, 1), GeometryEntry::text(u"1"_qs));
    EXPECT_EQ(table.entry(A::Cover1Y, 4), GeometryEntry::text(u"16"_qs));
    EXPECT_EQ(table.entry(A::Cover1Y, 12), GeometryEntry::text(u"48"_qs));
    EXPECT_EQ(table.entry(A::Cover1Width, 13), GeometryEntry::text(u"49"_qs));
    EXPECT_EQ(table.entry(A::Cover1Height, 13), GeometryEntry::text(u"50"_qs));
    EXPECT_TRUE(table.entry(A::Cover1X, 13).holdsNothing());
    EXPECT_TRUE(table.entry(A::Cover2Width, 1).holdsNothing());

    CoverGeometryDefaults::fillUnsetEntries(table, u'.');
    EXPECT_EQ(table.entry(A::Cover1X, 13), GeometryEntry::number(2.54));
    EXPECT_EQ(table.entry(A::Cover2Y, 4), GeometryEntry::number(14.5));
}

TEST_F(SettingsFileTest, LinesAreStoredAsReadWithoutLimitOrTrimming)
{
    writeRaw("30.5\r\n 7 \r\nabc\r\n\r\n");
    CoverGeometryTable table;
    ASSERT_TRUE(file.read(table, u'.'));
    EXPECT_EQ(table.entry(A::Cover1Width, 1), GeometryEntry::text(u"30.5"_qs));
    EXPECT_EQ(table.entry(A::Cover1Height, 1), GeometryEntry::text(u" 7 "_qs));
    EXPECT_EQ(table.entry(A::Cover1X, 1), GeometryEntry::text(u"abc"_qs));
    EXPECT_EQ(table.entry(A::Cover1Y, 1), GeometryEntry::text(QString()));
    EXPECT_TRUE(table.entry(A::Cover1Width, 2).holdsNothing());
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
        ASSERT_TRUE(file.read(table, u'.')) << c.name;
        EXPECT_EQ(table.entry(A::Cover1Width, 1), GeometryEntry::text(u"1"_qs)) << c.name;
        EXPECT_EQ(table.entry(A::Cover1Y, 1), GeometryEntry::text(u"4"_qs)) << c.name;
        EXPECT_EQ(table.entry(A::Cover1Width, 2), GeometryEntry::text(u"5"_qs)) << c.name;
        EXPECT_TRUE(table.entry(A::Cover1Height, 2).holdsNothing()) << c.name;
    }
}

TEST_F(SettingsFileTest, LinesAfterThe104thAreIgnored)
{
    QByteArray bytes = defaultFileBytes();
    bytes += "99\r\n98\r\n";
    writeRaw(bytes);
    CoverGeometryTable table;
    ASSERT_TRUE(file.read(table, u'.'));
    EXPECT_EQ(table.entry(A::Cover2Y, 13), GeometryEntry::text(u"14"_qs));
    EXPECT_EQ(SettingsFile::serialize(table, u'.'), defaultFileBytes());
}

TEST_F(SettingsFileTest, MissingFileOrAFolderOfThatNameLeavesTheTableAlone)
{
    CoverGeometryTable table;
    table.entry(A::Cover1X, 1) = GeometryEntry::text(u"3"_qs);
    const CoverGeometryTable before = table;
    EXPECT_FALSE(file.read(table, u'.'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sleevium.slv"_qs));
    EXPECT_FALSE(file.read(table, u'.'));
    EXPECT_EQ(table, before);
    EXPECT_FALSE(file.write(table, u'.').ok);
}

QStringList& loggedSettingsLines()
{
    static QStringList lines;
    return lines;
}

void keepSettingsLines(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QLatin1String(context.category) == QLatin1String("sleevium.settings"))
        loggedSettingsLines() << message;
}

// The failure is told to the caller and, when asked for, on the library's logging category;
// by default that category stays quiet below warnings.
TEST_F(SettingsFileTest, AWriteIntoAVanishedFolderFailsAndSaysWhy)
{
    SettingsFile gone(dir.filePath(u"removed"_qs));
    const QtMessageHandler previous = qInstallMessageHandler(keepSettingsLines);
    loggedSettingsLines().clear();
    EXPECT_FALSE(gone.write(defaultTable(), u'.').ok);
    EXPECT_TRUE(loggedSettingsLines().isEmpty()) << "logged by default";
    QLoggingCategory::setFilterRules(u"sleevium.settings.info=true"_qs);
    const SettingsWriteResult result = gone.write(defaultTable(), u'.');
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    ASSERT_EQ(loggedSettingsLines().size(), 1);
    EXPECT_TRUE(loggedSettingsLines().first().contains(result.error));
    EXPECT_TRUE(loggedSettingsLines().first().contains(u"removed"));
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
        SettingsFile::parse(bytes, table, u'.');
        CoverGeometryDefaults::fillUnsetEntries(table, u'.');
        for (int index = 1; index <= 13; ++index) {
            for (const A array : kAllGeometryArrays)
                ASSERT_FALSE(table.entry(array, index).isUnset(u'.')) << round;
        }
        const QByteArray written = SettingsFile::serialize(table, u'.');
        ASSERT_EQ(written.count("\r\n"), 104) << round;
        CoverGeometryTable again;
        SettingsFile::parse(written, again, u'.');
        ASSERT_EQ(SettingsFile::serialize(again, u'.'), written) << round;
    }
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
