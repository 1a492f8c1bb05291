// SPDX-License-Identifier: GPL-3.0-or-later
// The number rules against a slow reference written separately from the rules' own words:
//
// - numeric text: apart from blanks at either end, one complete number in the user's format:
//   an optional sign, digits with at most one decimal separator (at least one digit), and
//   optionally an exponent (e or E, an optional sign, digits). Too large for a double: not
//   numeric; too close to zero: 0.
// - value of a numeric text: the number the whole text denotes, as a double.
// - numeric value: the number at the start of the text after leading blanks, the point as
//   decimal separator whatever the user's format; 0 when the text does not begin with one.
//
// Blanks are the space and the tab, digits are 0 to 9. The reference walks the text one
// character at a time by the grammar above and leaves the conversion to strtod under the C
// locale (the rules use from_chars); doubles are compared bit for bit, so -0 and 0 differ.
//
// Input: the first byte chooses the separator (point, comma, U+066B or, for other values,
// the next character of the input), the rest is the text in UTF-8.

#include "model/NumberRules.h"

#include <QString>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using namespace sleevium;

namespace {

bool blank(char32_t c) { return c == U' ' || c == U'\t'; }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A decimal text with the point, converted by the C library; nothing when it overflows.
std::optional<double> convert(const std::string& decimal)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(decimal.c_str(), &end);
    if (std::size_t(end - decimal.c_str()) != decimal.size())
        std::abort(); // the reference built something strtod does not read whole
    if (std::isinf(value))
        return std::nullopt;
    return value; // underflow: strtod gives 0 or the nearest subnormal, as a double holds it
}

struct Scan {
    std::string decimal; // what was taken, with the point
    std::size_t end = 0; // index after it
    int mantissaDigits = 0;
};

// Sign, mantissa and exponent from `from`, by the grammar, taking as much as it allows.
Scan scanNumber(const std::u32string& t, std::size_t from, char32_t separator)
{
    Scan s;
    std::size_t i = from;
    if (i < t.size() && (t[i] == U'+' || t[i] == U'-'))
        s.decimal += char(t[i++]);
    bool separatorSeen = false;
    while (i < t.size()) {
        if (digit(t[i])) {
            s.decimal += char(t[i]);
            ++s.mantissaDigits;
        } else if (t[i] == separator && !separatorSeen) {
            separatorSeen = true;
            s.decimal += '.';
        } else {
            break;
        }
        ++i;
    }
    s.end = i;
    if (s.mantissaDigits == 0)
        return s;
    // An exponent counts only with at least one digit.
    if (i < t.size() && (t[i] == U'e' || t[i] == U'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == U'+' || t[j] == U'-'))
            exponent += char(t[j++]);
        const std::size_t digitsFrom = j;
        while (j < t.size() && digit(t[j]))
            exponent += char(t[j++]);
        if (j > digitsFrom) {
            s.decimal += exponent;
            s.end = j;
        }
    }
    return s;
}

std::optional<double> referenceValueOfNumericText(const std::u32string& text, char32_t separator)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    const std::u32string t = text.substr(begin, end - begin);
    const Scan s = scanNumber(t, 0, separator);
    if (s.mantissaDigits == 0 || s.end != t.size())
        return std::nullopt;
    return convert(s.decimal);
}

double referenceNumericValue(const std::u32string& text)
{
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    const Scan s = scanNumber(text, i, U'.');
    if (s.mantissaDigits == 0)
        return 0;
    // A leading number too large for a double reads as infinity.
    errno = 0;
    return std::strtod(s.decimal.c_str(), nullptr);
}

// The unset test's own rule: the leading number read with the user's separator as well as
// the point (the one met right after the digits starts the fraction).
double referenceLeadingValueWithEitherSeparator(const std::u32string& text, char32_t separator)
{
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    std::size_t j = i;
    if (j < text.size() && (text[j] == U'+' || text[j] == U'-'))
        ++j;
    while (j < text.size() && digit(text[j]))
        ++j;
    const char32_t used = j < text.size() && text[j] == separator ? separator : U'.';
    const Scan s = scanNumber(text, i, used);
    return s.mantissaDigits == 0 ? 0 : std::strtod(s.decimal.c_str(), nullptr);
}

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

[[noreturn]] void mismatch(const char* what, const QString& text, char32_t separator, double got,
                           double expected)
{
    std::fprintf(stderr, "%s differs for \"%s\" (separator U+%04X): %.17g, reference %.17g\n", what,
                 text.toUtf8().constData(), unsigned(separator), got, expected);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C"); // strtod with the point
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    char32_t separator = U'.';
    switch (data[0] % 4) {
    case 1:
        separator = U',';
        break;
    case 2:
        separator = U'\u066B';
        break;
    case 3:
        // Any other single character, but not one the grammar gives a meaning of its own.
        if (text.isEmpty())
            return 0;
        separator = text.front().unicode();
        text.remove(0, 1);
        if (digit(separator) || blank(separator) || separator == U'+' || separator == U'-' ||
            separator == U'e' || separator == U'E' || QChar(separator).isSurrogate())
            return 0;
        break;
    }
    const std::u32string wide = text.toStdU32String();
    const QChar sep{char16_t(separator)};

    const std::optional<double> expected = referenceValueOfNumericText(wide, separator);
    const std::optional<double> got = wholeTextValue(text, sep);
    if (got.has_value() != expected.has_value())
        mismatch("numeric or not", text, separator, got.value_or(NAN), expected.value_or(NAN));
    if (got && !sameDouble(*got, *expected))
        mismatch("value of a numeric text", text, separator, *got, *expected);
    if (isWholeTextNumber(text, sep) != expected.has_value())
        mismatch("isWholeTextNumber", text, separator, 0, 0);

    const double leading = leadingNumberWithPoint(text);
    const double leadingExpected = referenceNumericValue(wide);
    if (!sameDouble(leading, leadingExpected))
        mismatch("numeric value", text, separator, leading, leadingExpected);

    const double either = leadingNumberWithPointOrSeparator(text, sep);
    const double eitherExpected = referenceLeadingValueWithEitherSeparator(wide, separator);
    if (!sameDouble(either, eitherExpected))
        mismatch("leading number with either separator", text, separator, either, eitherExpected);
    return 0;
}
