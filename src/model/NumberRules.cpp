// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NumberRules.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace sleevium {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// from_chars reports a number too large and one too close to zero alike; the place of the
// first significant digit, moved by the exponent, tells which. Only called out of range,
// where that place is hundreds of digits from the point.
bool tooCloseToZero(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    long long place =
        static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    for (const char c : mantissa) {
        if (c == '.')
            continue;
        if (c != '0')
            break;
        --place;
    }
    return place + exponent <= 0;
}

// Parses plain ASCII "digits[.digits][e[+-]digits]" (no sign, no blanks). A number beyond a
// double's range gives infinity, one too close to zero for a double gives 0.
std::optional<double> parseAscii(const std::string& ascii, std::size_t* consumed)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return std::nullopt;
    const auto length = static_cast<std::size_t>(ptr - ascii.data());
    if (consumed)
        *consumed = length;
    if (ec == std::errc::result_out_of_range)
        return tooCloseToZero(std::string_view(ascii.data(), length)) ? 0.0 : HUGE_VAL;
    return value;
}

} // namespace

std::optional<double> wholeTextValue(QStringView text, QChar decimalSeparator)
{
    const QStringView t = trimmedBlanks(text);
    qsizetype i = 0;
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(t.size()));
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int mantissaDigits = 0;
    bool seenSeparator = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isAsciiDigit(c)) {
            ++mantissaDigits;
            ascii.push_back(static_cast<char>(c.unicode()));
        } else if (c == decimalSeparator && !seenSeparator) {
            seenSeparator = true;
            ascii.push_back('.');
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
            ascii.push_back(static_cast<char>(t[i].unicode()));
            ++i;
        }
        int exponentDigits = 0;
        for (; i < t.size() && isAsciiDigit(t[i]); ++i, ++exponentDigits)
            ascii.push_back(static_cast<char>(t[i].unicode()));
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    std::size_t consumed = 0;
    const auto value = parseAscii(ascii, &consumed);
    if (!value || std::isinf(*value) || consumed != ascii.size())
        return std::nullopt;
    return negative ? -*value : *value;
}

bool isWholeTextNumber(QStringView text, QChar decimalSeparator)
{
    return wholeTextValue(text, decimalSeparator).has_value();
}

double leadingNumberWithPoint(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Only a digit, or a point followed by a digit, starts a number: from_chars would
    // otherwise also take "inf" and "nan".
    const bool startsNumber =
        i < text.size() && (isAsciiDigit(text[i]) ||
                            (text[i] == u'.' && i + 1 < text.size() && isAsciiDigit(text[i + 1])));
    if (!startsNumber)
        return 0;
    std::string ascii;
    for (qsizetype j = i; j < text.size() && text[j].unicode() < 0x80; ++j)
        ascii.push_back(static_cast<char>(text[j].unicode()));
    const auto value = parseAscii(ascii, nullptr);
    if (!value)
        return 0;
    return negative ? -*value : *value;
}

double leadingNumberWithPointOrSeparator(QStringView text, QChar userSeparator)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    if (userSeparator == u'.' || i >= text.size() || text[i] != userSeparator)
        return leadingNumberWithPoint(text);
    QString pointForm = text.toString();
    pointForm[i] = u'.';
    return leadingNumberWithPoint(pointForm);
}

std::optional<QString> inUserSeparatorForm(QStringView text, QChar userSeparator)
{
    if (isWholeTextNumber(text, userSeparator))
        return std::nullopt;
    for (const char16_t other : kKnownDecimalSeparators) {
        // A numeric text holds at most one separator, so at most one of them can match.
        if (QChar(other) == userSeparator || !text.contains(QChar(other)) ||
            !isWholeTextNumber(text, QChar(other)))
            continue;
        QString converted = text.toString();
        converted.replace(QChar(other), userSeparator);
        return converted;
    }
    return std::nullopt;
}

QString shortestText(double value, QChar decimalSeparator)
{
    std::array<char, 64> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), ec == std::errc() ? ptr - buffer.data() : 0);
    text.replace(u'.', decimalSeparator);
    return text;
}

QChar userDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

} // namespace sleevium
