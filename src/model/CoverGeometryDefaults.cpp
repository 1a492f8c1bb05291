// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CoverGeometryDefaults.h"

namespace sleevium {

namespace {

using A = GeometryArray;

struct TypeDefault {
    A array;
    int index;
    double value;
};

// In the order the fill applies them: positions of index 4 (cover 1, cover 2), then the
// sizes of indices 1 to 7 of cover 1, then of cover 2, h before v.
constexpr TypeDefault kTypeDefaults[] = {
    {A::Cover1X, 4, 0.1},       {A::Cover1Y, 4, 0.1},       {A::Cover2X, 4, 4.6},
    {A::Cover2Y, 4, 14.5},      {A::Cover1Width, 1, 12.1},  {A::Cover1Height, 1, 12.1},
    {A::Cover1Width, 2, 15},    {A::Cover1Height, 2, 11.8}, {A::Cover1Width, 3, 13.7},
    {A::Cover1Height, 3, 11.8}, {A::Cover1Width, 4, 27.8},  {A::Cover1Height, 4, 18.2},
    {A::Cover1Width, 5, 12.2},  {A::Cover1Height, 5, 12.4}, {A::Cover1Width, 6, 15.1},
    {A::Cover1Height, 6, 12.3}, {A::Cover1Width, 7, 16.4},  {A::Cover1Height, 7, 12.3},
    {A::Cover2Width, 1, 12.1},  {A::Cover2Height, 1, 12.1}, {A::Cover2Width, 2, 15},
    {A::Cover2Height, 2, 11.8}, {A::Cover2Width, 3, 13.7},  {A::Cover2Height, 3, 11.8},
    {A::Cover2Width, 4, 11.8},  {A::Cover2Height, 4, 11.8}, {A::Cover2Width, 5, 12.2},
    {A::Cover2Height, 5, 12.4}, {A::Cover2Width, 6, 15.1},  {A::Cover2Height, 6, 12.3},
    {A::Cover2Width, 7, 16.4},  {A::Cover2Height, 7, 12.3},
};

template <typename Visit> void forEachEntry(Visit visit)
{
    for (int index = CoverGeometryTable::kFirstIndex; index <= CoverGeometryTable::kLastIndex;
         ++index) {
        for (const A array : kAllGeometryArrays)
            visit(array, index);
    }
}

} // namespace

double CoverGeometryDefaults::baseDefault(GeometryArray array)
{
    switch (array) {
    case A::Cover1X:
    case A::Cover2X:
        return 2.54;
    case A::Cover1Y:
        return 1.1;
    case A::Cover2Y:
        return 14;
    case A::Cover1Width:
    case A::Cover1Height:
    case A::Cover2Width:
    case A::Cover2Height:
        return 10;
    }
    return 0;
}

std::optional<double> CoverGeometryDefaults::typeDefault(GeometryArray array, int index)
{
    for (const TypeDefault& d : kTypeDefaults) {
        if (d.array == array && d.index == index)
            return d.value;
    }
    return std::nullopt;
}

double CoverGeometryDefaults::defaultOf(GeometryArray array, int index)
{
    return typeDefault(array, index).value_or(baseDefault(array));
}

void CoverGeometryDefaults::fillUnsetEntries(CoverGeometryTable& table, QChar userSeparator)
{
    for (const TypeDefault& d : kTypeDefaults) {
        GeometryEntry& e = table.entry(d.array, d.index);
        if (e.isUnset(userSeparator))
            e = GeometryEntry::number(d.value);
    }
    forEachEntry([&](A array, int index) {
        GeometryEntry& e = table.entry(array, index);
        if (e.isUnset(userSeparator))
            e = GeometryEntry::number(baseDefault(array));
    });
}

void CoverGeometryDefaults::resetToDefaults(CoverGeometryTable& table)
{
    forEachEntry([&](A array, int index) {
        table.entry(array, index) = GeometryEntry::number(baseDefault(array));
    });
    for (const TypeDefault& d : kTypeDefaults)
        table.entry(d.array, d.index) = GeometryEntry::number(d.value);
}

} // namespace sleevium
