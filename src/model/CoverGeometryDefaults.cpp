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
    {A::CDX_A, 4, 0.1},   {A::CDY_A, 4, 0.1},   {A::CDX_B, 4, 4.6},   {A::CDY_B, 4, 14.5},
    {A::Size1h, 1, 12.1}, {A::Size1v, 1, 12.1}, {A::Size1h, 2, 15},   {A::Size1v, 2, 11.8},
    {A::Size1h, 3, 13.7}, {A::Size1v, 3, 11.8}, {A::Size1h, 4, 27.8}, {A::Size1v, 4, 18.2},
    {A::Size1h, 5, 12.2}, {A::Size1v, 5, 12.4}, {A::Size1h, 6, 15.1}, {A::Size1v, 6, 12.3},
    {A::Size1h, 7, 16.4}, {A::Size1v, 7, 12.3}, {A::Size2h, 1, 12.1}, {A::Size2v, 1, 12.1},
    {A::Size2h, 2, 15},   {A::Size2v, 2, 11.8}, {A::Size2h, 3, 13.7}, {A::Size2v, 3, 11.8},
    {A::Size2h, 4, 11.8}, {A::Size2v, 4, 11.8}, {A::Size2h, 5, 12.2}, {A::Size2v, 5, 12.4},
    {A::Size2h, 6, 15.1}, {A::Size2v, 6, 12.3}, {A::Size2h, 7, 16.4}, {A::Size2v, 7, 12.3},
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
    case A::CDX_A:
    case A::CDX_B:
        return 2.54;
    case A::CDY_A:
        return 1.1;
    case A::CDY_B:
        return 14;
    case A::Size1h:
    case A::Size1v:
    case A::Size2h:
    case A::Size2v:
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
