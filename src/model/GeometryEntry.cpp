#include "model/GeometryEntry.h"

#include "model/NumberRules.h"

namespace sleevium {

QString GeometryEntry::toText(QChar decimalSeparator) const
{
    if (holdsNumber())
        return numbers::shortestText(asNumber(), decimalSeparator);
    if (holdsText())
        return asText();
    return {};
}

double GeometryEntry::numericValue() const
{
    if (holdsNumber())
        return asNumber();
    if (holdsText())
        return numbers::numericValue(asText());
    return 0;
}

bool GeometryEntry::isUnset(QChar userSeparator) const
{
    if (holdsText())
        return numbers::leadingNumberWithPointOrSeparator(asText(), userSeparator) == 0;
    return numericValue() == 0;
}

} // namespace sleevium
