// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

// The number rules of the geometry fields. Pure functions: the decimal separator is an
// argument, never the process's C locale (Qt switches that to the user's at start-up).
namespace sleevium {

// True when, apart from blanks at either end, the text is one complete number: an
// optional sign, digits with at most one decimal separator (at least one digit), and
// an optional exponent. A number too large for a double is not numeric; one too close to
// zero for a double is 0.
bool isWholeTextNumber(QStringView text, QChar decimalSeparator);

// The number a numeric text denotes; nothing for a text that is not numeric.
std::optional<double> wholeTextValue(QStringView text, QChar decimalSeparator);

// The number at the start of the text after leading blanks, with the point as decimal
// separator whatever the user's format; 0 when the text does not begin with a number.
double leadingNumberWithPoint(QStringView text);

// The leading number as leadingNumberWithPoint() reads it, except that the user's separator counts
// as a decimal separator as well as the point: "0,5" is 0.5 under a comma, so it is not mistaken
// for 0. Used only to tell whether an entry is unset.
double leadingNumberWithPointOrSeparator(QStringView text, QChar userSeparator);

// The decimal separators of every locale Qt knows.
inline constexpr char16_t kKnownDecimalSeparators[] = {u'.', u',', u'\u066b'};

// A text that is not numeric with the user's separator but is with another known separator,
// with that one character replaced by the user's ("12.10" becomes "12,10"); nothing for any
// other text. Lets a file written under one locale read with the same meaning under another.
std::optional<QString> inUserSeparatorForm(QStringView text, QChar userSeparator);

// The shortest decimal text that reads back as the same double, with the given separator.
QString shortestText(double value, QChar decimalSeparator);

// The user's decimal separator (LC_ALL, LC_NUMERIC, LANG through Qt's locale data).
QChar userDecimalSeparator();

} // namespace sleevium
