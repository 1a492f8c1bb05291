// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingRig.h"
#include "TestNames.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sleevium;
using sleevium::test::EditingRig;
using A = GeometryArray;

namespace {

QString textOf(const GeometryEntry& entry)
{
    return entry.holdsText() ? entry.asText() : QStringLiteral("<not a text>");
}

// Typing character by character into an emptied txtSize1h under "CD Front (US)".
struct TypingCase {
    const char* name;
    char16_t separator;
    const char* typed;
    const char* shown;
    float previewWidth;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class SizeBoxTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(SizeBoxTyping, EndsWithTheCheckedTextInBoxEntryAndPreview)
{
    const TypingCase& c = GetParam();
    EditingRig rig(c.separator);
    rig.one.h->clear();
    QTest::keyClicks(rig.one.h, QString::fromUtf8(c.typed));

    EXPECT_EQ(rig.one.h->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(textOf(rig.table.entry(A::Cover1Width, 1)), QString::fromUtf8(c.shown));
    EXPECT_EQ(rig.one.preview->widthCm(), c.previewWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeBoxTyping,
    testing::Values(TypingCase{"LeadingPointIsDropped", u'.', ".5", "5", 2.5f},
                    TypingCase{"LeadingMinusIsDropped", u'.', "-5", "5", 2.5f},
                    TypingCase{"AboveThirtyBecomesThirty", u'.', "35", "30", 15.0f},
                    TypingCase{"ThirtyStays", u'.', "30", "30", 15.0f},
                    TypingCase{"JustBelowThirtyStays", u'.', "29.99", "29.99",
                               static_cast<float>(29.99 / 2)},
                    TypingCase{"LetterClearsAndZeroesThePreview", u'.', "12x", "", 0.0f},
                    TypingCase{"CommaThirtyPointFiveIsNotLimited", u',', "30,5", "30,5", 15.25f},
                    TypingCase{"PointIsNoSeparatorUnderComma", u',', "1.5", "5", 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SizeBoxTyping, ThreeThenFiveGoesFromOnePointFiveToTheLimit)
{
    EditingRig rig;
    rig.one.h->clear();
    QTest::keyClick(rig.one.h, Qt::Key_3);
    EXPECT_EQ(rig.one.preview->widthCm(), 1.5f);
    QTest::keyClick(rig.one.h, Qt::Key_5);
    EXPECT_EQ(rig.one.h->text(), u"30");
    EXPECT_EQ(rig.one.preview->widthCm(), 15.0f);
    EXPECT_EQ(textOf(rig.table.entry(A::Cover1Width, 1)), u"30");
}

// A letter typed at the end of any of the eight boxes empties it at once; the entry of the
// cover's current type becomes the empty text, and a size box zeroes its preview dimension.
struct BoxCase {
    const char* name;
    CoverSlot slot;
    QLineEdit* EditingRig::Cover::*box;
    A array;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class LetterInBox : public testing::TestWithParam<BoxCase> {};

TEST_P(LetterInBox, EmptiesBoxAndEntryOfTheCurrentType)
{
    const BoxCase& c = GetParam();
    EditingRig rig;
    EditingRig::Cover& cover = rig.cover(c.slot);
    cover.type->setCurrentIndex(2);
    QLineEdit* box = cover.*c.box;
    ASSERT_FALSE(box->text().isEmpty());
    QSignalSpy changes(box, &QLineEdit::textChanged);

    QTest::keyClicks(box, QStringLiteral("a"));

    EXPECT_EQ(box->text(), QString());
    // One change for the letter, one for the emptying, none after.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(textOf(rig.table.entry(c.array, 3)), QString());
    EXPECT_TRUE(rig.table.entry(c.array, 2).holdsNumber()) << "another type's entry written";
    if (box == cover.h) {
        EXPECT_EQ(cover.preview->widthCm(), 0.0f);
    }
    if (box == cover.v) {
        EXPECT_EQ(cover.preview->heightCm(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, LetterInBox,
    testing::Values(BoxCase{"CDX_A", CoverSlot::Cover1, &EditingRig::Cover::x, A::Cover1X},
                    BoxCase{"CDY_A", CoverSlot::Cover1, &EditingRig::Cover::y, A::Cover1Y},
                    BoxCase{"Size1h", CoverSlot::Cover1, &EditingRig::Cover::h, A::Cover1Width},
                    BoxCase{"Size1v", CoverSlot::Cover1, &EditingRig::Cover::v, A::Cover1Height},
                    BoxCase{"CDX_B", CoverSlot::Cover2, &EditingRig::Cover::x, A::Cover2X},
                    BoxCase{"CDY_B", CoverSlot::Cover2, &EditingRig::Cover::y, A::Cover2Y},
                    BoxCase{"Size2h", CoverSlot::Cover2, &EditingRig::Cover::h, A::Cover2Width},
                    BoxCase{"Size2v", CoverSlot::Cover2, &EditingRig::Cover::v, A::Cover2Height}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PositionBox, KeepsAnyNumericTextUnchanged)
{
    EditingRig rig;
    for (const QString& text : {QStringLiteral("-3.25"), QStringLiteral(" 1e3 "),
                                QStringLiteral("9999"), QStringLiteral("+.5")}) {
        rig.two.y->setText(text);
        EXPECT_EQ(rig.two.y->text(), text);
        EXPECT_EQ(textOf(rig.table.entry(A::Cover2Y, 1)), text);
    }
}

// Type selection fills the four boxes from the stored entries and sizes the preview to half.
struct SelectionCase {
    const char* name;
    CoverSlot slot;
    int position;
    const char *x, *y, *h, *v;
    float width, height;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class TypeSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(TypeSelection, FillsTheBoxesAndSizesThePreview)
{
    const SelectionCase& c = GetParam();
    EditingRig rig;
    EditingRig::Cover& cover = rig.cover(c.slot);
    cover.type->setCurrentIndex(c.position == 0 ? 1 : 0);
    cover.type->setCurrentIndex(c.position);

    EXPECT_EQ(cover.x->text(), QString::fromUtf8(c.x));
    EXPECT_EQ(cover.y->text(), QString::fromUtf8(c.y));
    EXPECT_EQ(cover.h->text(), QString::fromUtf8(c.h));
    EXPECT_EQ(cover.v->text(), QString::fromUtf8(c.v));
    EXPECT_EQ(cover.preview->widthCm(), c.width);
    EXPECT_EQ(cover.preview->heightCm(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Defaults, TypeSelection,
                         testing::Values(SelectionCase{"Cover1FrontUS", CoverSlot::Cover1, 0,
                                                       "2.54", "1.1", "12.1", "12.1", 6.05f, 6.05f},
                                         SelectionCase{"Cover1DvdFullSheet", CoverSlot::Cover1, 3,
                                                       "0.1", "0.1", "27.8", "18.2", 13.9f, 9.1f},
                                         SelectionCase{"Cover2CdLabel", CoverSlot::Cover2, 3, "4.6",
                                                       "14.5", "11.8", "11.8", 5.9f, 5.9f},
                                         SelectionCase{"Cover2BackWithSpine", CoverSlot::Cover2, 1,
                                                       "2.54", "14", "15", "11.8", 7.5f, 5.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypeSelection, CommaSeparatorTurnsStoredNumbersIntoCommaTexts)
{
    EditingRig rig(u',');
    EXPECT_EQ(rig.one.x->text(), u"2,54");
    EXPECT_EQ(rig.one.h->text(), u"12,1");
    EXPECT_EQ(rig.one.preview->widthCm(), 6.05f);
}

// The landscape flag follows cover 1's stored h at its type selection, and nothing else.
struct LandscapeCase {
    const char* name;
    const char* storedH;
    bool landscape;
};

void PrintTo(const LandscapeCase& c, std::ostream* os) { *os << c.name; }

class LandscapeFlag : public testing::TestWithParam<LandscapeCase> {};

TEST_P(LandscapeFlag, FollowsTheStoredHorizontalSizeOfCover1)
{
    const LandscapeCase& c = GetParam();
    EditingRig rig;
    rig.landscape->setChecked(!c.landscape);
    rig.table.entry(A::Cover1Width, 8) = GeometryEntry::text(QString::fromUtf8(c.storedH));
    rig.one.type->setCurrentIndex(7);
    EXPECT_EQ(rig.landscape->isChecked(), c.landscape);
}

INSTANTIATE_TEST_SUITE_P(Bounds, LandscapeFlag,
                         testing::Values(LandscapeCase{"DvdSheet", "27.8", true},
                                         LandscapeCase{"Fourteen", "14", false},
                                         LandscapeCase{"JustAboveFourteen", "14.01", true},
                                         LandscapeCase{"FrontUS", "12.1", false},
                                         LandscapeCase{"AboveTheLimit", "35", true},
                                         LandscapeCase{"NotANumber", "15cm", false},
                                         LandscapeCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LandscapeFlag, Cover2AndSizeEditsLeaveIt)
{
    EditingRig rig;
    rig.one.type->setCurrentIndex(3);
    ASSERT_TRUE(rig.landscape->isChecked());
    rig.two.type->setCurrentIndex(2);
    rig.one.h->setText(QStringLiteral("10"));
    EXPECT_TRUE(rig.landscape->isChecked());

    rig.one.type->setCurrentIndex(0);
    ASSERT_FALSE(rig.landscape->isChecked());
    rig.two.type->setCurrentIndex(1); // h 15 on cover 2
    rig.one.h->setText(QStringLiteral("20"));
    EXPECT_FALSE(rig.landscape->isChecked());
}

TEST(TypeSelection, StoredSizeAboveTheLimitIsCutWhileLandscapeUsedTheStoredValue)
{
    EditingRig rig;
    rig.table.entry(A::Cover1Width, 5) = GeometryEntry::text(QStringLiteral("35"));
    rig.one.type->setCurrentIndex(4);

    EXPECT_EQ(rig.one.h->text(), u"30");
    EXPECT_EQ(textOf(rig.table.entry(A::Cover1Width, 5)), u"30");
    EXPECT_EQ(rig.one.preview->widthCm(), 15.0f);
    EXPECT_TRUE(rig.landscape->isChecked());
    // The current size keeps the entry as it was at the selection.
    EXPECT_EQ(textOf(rig.editing->curSizeH(CoverSlot::Cover1)), u"35");
}

TEST(TypeSelection, StoredTextThatIsNoNumberEndsCleared)
{
    EditingRig rig;
    rig.table.entry(A::Cover2Height, 9) = GeometryEntry::text(QStringLiteral("12abc"));
    rig.two.type->setCurrentIndex(8);
    EXPECT_EQ(rig.two.v->text(), QString());
    EXPECT_EQ(textOf(rig.table.entry(A::Cover2Height, 9)), QString());
    EXPECT_EQ(rig.two.preview->heightCm(), 0.0f);
}

TEST(TypeSelection, CurrentSizesFollowSelectionsNotEdits)
{
    EditingRig rig;
    rig.two.type->setCurrentIndex(3);
    rig.two.h->setText(QStringLiteral("9"));
    EXPECT_EQ(rig.editing->curSizeH(CoverSlot::Cover2), GeometryEntry::number(11.8));
    EXPECT_EQ(rig.editing->curSizeV(CoverSlot::Cover2), GeometryEntry::number(11.8));
    EXPECT_EQ(rig.editing->curSizeH(CoverSlot::Cover1), GeometryEntry::number(12.1));
}

TEST(TypeSelection, EditsAreKeptPerCoverAndType)
{
    EditingRig rig;
    rig.one.x->setText(QStringLiteral("3.5"));
    rig.one.v->setText(QStringLiteral("11"));
    rig.one.type->setCurrentIndex(1);
    EXPECT_EQ(rig.one.x->text(), u"2.54");
    EXPECT_EQ(rig.one.v->text(), u"11.8");

    rig.two.type->setCurrentIndex(1);
    rig.two.type->setCurrentIndex(0);
    EXPECT_EQ(rig.two.x->text(), u"2.54") << "cover 2 shares cover 1's entries";
    EXPECT_EQ(rig.two.v->text(), u"12.1");

    rig.one.type->setCurrentIndex(0);
    EXPECT_EQ(rig.one.x->text(), u"3.5");
    EXPECT_EQ(rig.one.v->text(), u"11");
    EXPECT_EQ(rig.one.preview->heightCm(), 5.5f);
    EXPECT_EQ(textOf(rig.table.entry(A::Cover1X, 1)), u"3.5");
    EXPECT_EQ(textOf(rig.table.entry(A::Cover1X, 2)), u"2.54");
}

TEST(TypeSelection, SameTextsRunNoEditAndWriteNothing)
{
    EditingRig rig;
    rig.one.type->setCurrentIndex(7); // "User Defined 1"
    QSignalSpy changes(rig.one.x, &QLineEdit::textChanged);
    rig.one.type->setCurrentIndex(8); // "User Defined 2": the same four values
    EXPECT_EQ(changes.count(), 0);
    for (A array : {A::Cover1X, A::Cover1Y, A::Cover1Width, A::Cover1Height})
        EXPECT_TRUE(rig.table.entry(array, 9).holdsNumber());
    // Coming from "CD Front (US)" only the sizes differed, so only they were written back.
    EXPECT_TRUE(rig.table.entry(A::Cover1X, 8).holdsNumber());
    EXPECT_TRUE(rig.table.entry(A::Cover1Width, 8).holdsText());
}

} // namespace
