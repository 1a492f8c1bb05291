// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's format, its reading and writing, on every system.
#include "SettingsFileFixture.h"
#include "TestFiles.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace sleevium;
using A = GeometryArray;
using test::defaultFileBytes;
using test::defaultTable;
using test::SettingsFileTest;

namespace {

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

} // namespace
