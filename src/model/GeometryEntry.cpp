// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GeometryEntry.h"

#include "model/NumberRules.h"

namespace sleevium {

QString GeometryEntry::toText(QChar decimalSeparator) const
{
    if (holdsNumber())
        return shortestText(asNumber(), decimalSeparator);
    if (holdsText())
        return asText();
    return {};
}

std::optional<double> GeometryEntry::value(QChar userSeparator) const
{
    if (holdsNumber())
        return asNumber();
    if (holdsText())
        return wholeTextValue(asText(), userSeparator);
    return std::nullopt;
}

bool GeometryEntry::isUnset(QChar userSeparator) const
{
    if (holdsText())
        return leadingNumberWithPointOrSeparator(asText(), userSeparator) == 0;
    return !holdsNumber() || asNumber() == 0;
}

} // namespace sleevium
