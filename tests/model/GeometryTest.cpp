// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CoverGeometryDefaults.h"
#include "model/CoverGeometryTable.h"
#include "model/CoverTypeList.h"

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

// Row: table index, then X, Y, h, v of cover 1 and of cover 2.
struct DefaultRow {
    int index;
    double x1, y1, h1, v1, x2, y2, h2, v2;
};

constexpr DefaultRow kFullDefaults[] = {
    {1, 2.54, 1.1, 12.1, 12.1, 2.54, 14, 12.1, 12.1},
    {2, 2.54, 1.1, 15, 11.8, 2.54, 14, 15, 11.8},
    {3, 2.54, 1.1, 13.7, 11.8, 2.54, 14, 13.7, 11.8},
    {4, 0.1, 0.1, 27.8, 18.2, 4.6, 14.5, 11.8, 11.8},
    {5, 2.54, 1.1, 12.2, 12.4, 2.54, 14, 12.2, 12.4},
    {6, 2.54, 1.1, 15.1, 12.3, 2.54, 14, 15.1, 12.3},
    {7, 2.54, 1.1, 16.4, 12.3, 2.54, 14, 16.4, 12.3},
    {8, 2.54, 1.1, 10, 10, 2.54, 14, 10, 10},
    {9, 2.54, 1.1, 10, 10, 2.54, 14, 10, 10},
    {10, 2.54, 1.1, 10, 10, 2.54, 14, 10, 10},
    {11, 2.54, 1.1, 10, 10, 2.54, 14, 10, 10},
    {12, 2.54, 1.1, 10, 10, 2.54, 14, 10, 10},
    {13, 2.54, 1.1, 10, 10, 2.54, 14, 10, 10},
};

void expectFullDefaults(const CoverGeometryTable& table)
{
    for (const DefaultRow& r : kFullDefaults) {
        const std::pair<A, double> expected[] = {{A::Cover1X, r.x1},     {A::Cover1Y, r.y1},
                                                 {A::Cover1Width, r.h1}, {A::Cover1Height, r.v1},
                                                 {A::Cover2X, r.x2},     {A::Cover2Y, r.y2},
                                                 {A::Cover2Width, r.h2}, {A::Cover2Height, r.v2}};
        for (const auto& [array, value] : expected) {
            const GeometryEntry& e = table.entry(array, r.index);
            ASSERT_TRUE(e.holdsNumber()) << "array " << int(array) << " index " << r.index;
            EXPECT_EQ(e.asNumber(), value) << "array " << int(array) << " index " << r.index;
            EXPECT_EQ(CoverGeometryDefaults::defaultOf(array, r.index), value);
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
