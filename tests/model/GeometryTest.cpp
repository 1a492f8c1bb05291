// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CoverGeometryDefaults.h"
#include "model/CoverGeometryTable.h"
#include "model/CoverTypeList.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace sleevium;
using A = GeometryArray;

namespace {

TEST(CoverTypeList, TwelveNamesPerCoverDifferingOnlyAtPosition3)
{
    const QStringList& one = CoverTypeList::names(CoverSlot::Cover1);
    const QStringList& two = CoverTypeList::names(CoverSlot::Cover2);
    ASSERT_EQ(one.size(), 12);
    ASSERT_EQ(two.size(), 12);
    EXPECT_EQ(one[0], u"CD Front (US)");
    EXPECT_EQ(one[1], u"CD Back w/Spine (US)");
    EXPECT_EQ(one[2], u"CD Back w/o Spine (US)");
    EXPECT_EQ(one[3], u"DVD Full Sheet");
    EXPECT_EQ(two[3], u"CD Label");
    EXPECT_EQ(one[4], u"CD Front (Eur/Asia)");
    EXPECT_EQ(one[5], u"CD Back w/Single Spine (Eur/Asia)");
    EXPECT_EQ(one[6], u"CD Back w/Dual Spines (Eur/Asia)");
    EXPECT_EQ(one[7], u"User Defined 1");
    EXPECT_EQ(one[11], u"User Defined 5");
    for (int i = 0; i < 12; ++i) {
        if (i != 3) {
            EXPECT_EQ(one[i], two[i]) << i;
        }
    }
    EXPECT_EQ(CoverTypeList::tableIndexOf(3), 4);
}

// The default of an entry as the default settings file holds it: per cover a block of 52
// lines, per table index h, v, X, Y.
double defaultInFile(A array, int index)
{
    const int cover = coverOf(array) == CoverSlot::Cover1 ? 0 : 1;
    const int within = static_cast<int>(array) % 4; // X, Y, h, v
    constexpr int kLineOf[] = {2, 3, 0, 1};         // h, v, X, Y in the file
    return test::defaultFileLine(cover * 52 + 4 * (index - 1) + kLineOf[within] + 1).toDouble();
}

void expectFullDefaults(const CoverGeometryTable& table)
{
    for (int index = 1; index <= 13; ++index) {
        for (const A array : kAllGeometryArrays) {
            const double value = defaultInFile(array, index);
            const GeometryEntry& e = table.entry(array, index);
            ASSERT_TRUE(e.holdsNumber()) << "array " << int(array) << " index " << index;
            EXPECT_EQ(e.asNumber(), value) << "array " << int(array) << " index " << index;
            EXPECT_EQ(CoverGeometryDefaults::defaultOf(array, index), value);
        }
    }
}

TEST(CoverGeometryDefaults, AnEmptyTableFillsToTheFullDefaults)
{
    CoverGeometryTable table;
    CoverGeometryDefaults::fillUnsetEntries(table, u'.');
    expectFullDefaults(table);
    // Slots outside 1 to 13 are never touched.
    for (const A array : kAllGeometryArrays) {
        EXPECT_TRUE(table.entry(array, 0).holdsNothing());
        EXPECT_TRUE(table.entry(array, 14).holdsNothing());
        EXPECT_TRUE(table.entry(array, 15).holdsNothing());
    }
}

TEST(CoverGeometryDefaults, UnsetTextsTakeTheDefaultOthersStayAsTyped)
{
    struct Case {
        QString text;
        bool replaced;
    };
    const Case cases[] = {{u"0"_qs, true},      {u"0.0"_qs, true}, {QString(), true},
                          {u"abc"_qs, true},    {u"-0"_qs, true},  {u"1e-999"_qs, true},
                          {u"12.10"_qs, false}, {u" 5"_qs, false}, {u"5abc"_qs, false},
                          {u"-3"_qs, false}};
    for (const Case& c : cases) {
        CoverGeometryTable table;
        table.entry(A::Cover2X, 4) = GeometryEntry::text(c.text);
        CoverGeometryDefaults::fillUnsetEntries(table, u'.');
        const GeometryEntry& e = table.entry(A::Cover2X, 4);
        if (c.replaced) {
            EXPECT_EQ(e, GeometryEntry::number(4.6)) << c.text.toStdString();
        } else {
            EXPECT_EQ(e, GeometryEntry::text(c.text)) << c.text.toStdString();
        }
    }
}

TEST(CoverGeometryDefaults, ResetOverwritesEveryEntryAndFillKeepsSetOnes)
{
    CoverGeometryTable table;
    for (int index = 1; index <= 13; ++index) {
        for (const A array : kAllGeometryArrays)
            table.entry(array, index) = GeometryEntry::text(u"7.5"_qs);
    }
    CoverGeometryTable filled = table;
    CoverGeometryDefaults::fillUnsetEntries(filled, u'.');
    EXPECT_EQ(filled, table);

    CoverGeometryDefaults::resetToDefaults(table);
    expectFullDefaults(table);
}

TEST(GeometryEntry, TextFormStoredValueAndUnsetTest)
{
    EXPECT_EQ(GeometryEntry().toText(u'.'), QString());
    EXPECT_EQ(GeometryEntry::number(2.54).toText(u'.'), u"2.54");
    EXPECT_EQ(GeometryEntry::number(2.54).toText(u','), u"2,54");
    EXPECT_EQ(GeometryEntry::text(u" 12.5 "_qs).toText(u','), u" 12.5 ");
    EXPECT_EQ(GeometryEntry().value(u'.'), std::nullopt);
    EXPECT_EQ(GeometryEntry::text(u"30,5"_qs).value(u','), 30.5);
    EXPECT_EQ(GeometryEntry::text(u"30,5"_qs).value(u'.'), std::nullopt);
    EXPECT_EQ(GeometryEntry::number(15).value(u','), 15.0);
    EXPECT_TRUE(GeometryEntry().isUnset(u'.'));
    EXPECT_TRUE(GeometryEntry::number(0).isUnset(u'.'));
    EXPECT_FALSE(GeometryEntry::text(u"0,5"_qs).isUnset(u','));
    EXPECT_TRUE(GeometryEntry::text(u"0,5"_qs).isUnset(u'.'));
}

} // namespace
