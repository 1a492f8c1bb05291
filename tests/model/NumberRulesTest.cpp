// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NumberRules.h"
#include "TestNames.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

using namespace sleevium;

namespace {

struct NumericCase {
    const char* text;
    char separator;
    std::optional<double> value; // nothing: not a numeric text
};

void PrintTo(const NumericCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" with '" << c.separator << '\'';
}

class NumericTextTest : public testing::TestWithParam<NumericCase> {};

TEST_P(NumericTextTest, RecognisesAndValues)
{
    const NumericCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QChar sep = QLatin1Char(c.separator);
    EXPECT_EQ(isWholeTextNumber(text, sep), c.value.has_value());
    const auto value = wholeTextValue(text, sep);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Point, NumericTextTest,
    testing::Values(NumericCase{"30.5", '.', 30.5}, NumericCase{"12", '.', 12.0},
                    NumericCase{" 5 ", '.', 5.0}, NumericCase{"-2.5", '.', -2.5},
                    NumericCase{"+3", '.', 3.0}, NumericCase{".5", '.', 0.5},
                    NumericCase{"5.", '.', 5.0}, NumericCase{"1e3", '.', 1000.0},
                    NumericCase{"2.5E-1", '.', 0.25}, NumericCase{"", '.', std::nullopt},
                    NumericCase{"-", '.', std::nullopt}, NumericCase{".", '.', std::nullopt},
                    NumericCase{"1.2.3", '.', std::nullopt}, NumericCase{"1 2", '.', std::nullopt},
                    NumericCase{"abc", '.', std::nullopt}, NumericCase{"12a", '.', std::nullopt},
                    NumericCase{"1e", '.', std::nullopt}, NumericCase{"inf", '.', std::nullopt},
                    NumericCase{"nan", '.', std::nullopt}, NumericCase{"1e999", '.', std::nullopt},
                    NumericCase{"1e-999", '.', 0.0}, NumericCase{"-0.0001e-400", '.', -0.0},
                    NumericCase{"30,5", '.', std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Comma, NumericTextTest,
    testing::Values(NumericCase{"30,5", ',', 30.5}, NumericCase{"-0,25", ',', -0.25},
                    NumericCase{"7", ',', 7.0}, NumericCase{"30.5", ',', std::nullopt},
                    NumericCase{",", ',', std::nullopt}, NumericCase{"1,2,3", ',', std::nullopt}));

TEST(NumericValue, LeadingNumberWithThePointWhateverTheUsersFormat)
{
    EXPECT_DOUBLE_EQ(leadingNumberWithPoint(u"30,5"), 30.0);
    EXPECT_DOUBLE_EQ(leadingNumberWithPoint(u"30.5"), 30.5);
    EXPECT_DOUBLE_EQ(leadingNumberWithPoint(u"  12.5cm"), 12.5);
    EXPECT_DOUBLE_EQ(leadingNumberWithPoint(u"-3"), -3.0);
    EXPECT_DOUBLE_EQ(leadingNumberWithPoint(u".5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumberWithPoint(u"1e2x"), 100.0);
    EXPECT_EQ(leadingNumberWithPoint(u""), 0.0);
    EXPECT_EQ(leadingNumberWithPoint(u"abc"), 0.0);
    EXPECT_EQ(leadingNumberWithPoint(u"inf"), 0.0);
    EXPECT_EQ(leadingNumberWithPoint(u"-"), 0.0);
    EXPECT_GT(leadingNumberWithPoint(u"1e999"), 30.0);
    // Out of a double's range either way: far above every limit, or as good as 0.
    EXPECT_GT(leadingNumberWithPoint(QString(400, u'9')), 30.0);
    EXPECT_GT(
        leadingNumberWithPoint(QStringLiteral("1") + QString(400, u'0') + QStringLiteral("e-10")),
        30.0);
    EXPECT_EQ(leadingNumberWithPoint(u"1e-999"), 0.0);
    EXPECT_EQ(
        leadingNumberWithPoint(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")),
        0.0);
    EXPECT_EQ(leadingNumberWithPoint(u"1000e-999cm"), 0.0);
}

TEST(LeadingNumberWithPointOrSeparator, TakesTheUsersSeparatorAsWellAsThePoint)
{
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u"0,5", u','), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u"0.5", u','), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u" -0,25cm", u','), -0.25);
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u",5", u','), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u"1\u066b5", u'\u066b'), 1.5);
    // Under the point it is the point's own leading number.
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u"0,5", u'.'), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumberWithPointOrSeparator(u"30,5", u'.'), 30.0);
    EXPECT_EQ(leadingNumberWithPointOrSeparator(u"0,0", u','), 0.0);
    EXPECT_EQ(leadingNumberWithPointOrSeparator(u"abc", u','), 0.0);
    EXPECT_EQ(leadingNumberWithPointOrSeparator(u",", u','), 0.0);
}

TEST(InUserSeparatorForm, ReplacesOnlyTheSeparatorOfANumberOfAnotherForm)
{
    EXPECT_EQ(inUserSeparatorForm(u"12.10", u','), u"12,10");
    EXPECT_EQ(inUserSeparatorForm(u" -1.5e-3 ", u','), u" -1,5e-3 ");
    EXPECT_EQ(inUserSeparatorForm(u"30,5", u'.'), u"30.5");
    EXPECT_EQ(inUserSeparatorForm(u"2\u066b5", u','), u"2,5");
    // Already the user's form, or no number in any form: left alone.
    EXPECT_EQ(inUserSeparatorForm(u"12,10", u','), std::nullopt);
    EXPECT_EQ(inUserSeparatorForm(u"14", u','), std::nullopt);
    EXPECT_EQ(inUserSeparatorForm(u"1.2,3", u','), std::nullopt);
    EXPECT_EQ(inUserSeparatorForm(u"abc", u'.'), std::nullopt);
    EXPECT_EQ(inUserSeparatorForm(u"", u'.'), std::nullopt);
}

TEST(InUserSeparatorForm, KnowsTheSeparatorOfEveryLocale)
{
    const auto& known = kKnownDecimalSeparators;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString point = locale.decimalPoint();
        ASSERT_EQ(point.size(), 1) << locale.name().toStdString();
        EXPECT_NE(std::find(std::begin(known), std::end(known), point.front().unicode()),
                  std::end(known))
            << locale.name().toStdString();
    }
}

TEST(ShortestText, DefaultsComeOutExactly)
{
    EXPECT_EQ(shortestText(2.54, u'.'), u"2.54");
    EXPECT_EQ(shortestText(1.1, u'.'), u"1.1");
    EXPECT_EQ(shortestText(14, u'.'), u"14");
    EXPECT_EQ(shortestText(0.1, u'.'), u"0.1");
    EXPECT_EQ(shortestText(27.8, u'.'), u"27.8");
    EXPECT_EQ(shortestText(2.54, u','), u"2,54");
    EXPECT_EQ(shortestText(15, u','), u"15");
}

} // namespace
