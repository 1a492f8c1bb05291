// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CoverTypeList.h"
#include "model/GeometryEntry.h"

#include <array>

namespace sleevium {

// The eight arrays of the table, in the order the defaults are filled: each cover's print
// position X and Y and its printed width (horizontal size) and height (vertical size).
enum class GeometryArray {
    Cover1X,
    Cover1Y,
    Cover1Width,
    Cover1Height,
    Cover2X,
    Cover2Y,
    Cover2Width,
    Cover2Height
};

inline constexpr std::array<GeometryArray, 8> kAllGeometryArrays = {
    GeometryArray::Cover1X,      GeometryArray::Cover1Y,     GeometryArray::Cover1Width,
    GeometryArray::Cover1Height, GeometryArray::Cover2X,     GeometryArray::Cover2Y,
    GeometryArray::Cover2Width,  GeometryArray::Cover2Height};

constexpr CoverSlot coverOf(GeometryArray array)
{
    return static_cast<int>(array) < 4 ? CoverSlot::Cover1 : CoverSlot::Cover2;
}

// Position and size in centimetres per cover and table index. Each array has 16 slots;
// indices 1 to 13 are used.
class CoverGeometryTable {
public:
    static constexpr int kSlots = 16;
    static constexpr int kFirstIndex = 1;
    static constexpr int kLastIndex = 13;

    GeometryEntry& entry(GeometryArray array, int index)
    {
        return m_arrays.at(static_cast<std::size_t>(array)).at(static_cast<std::size_t>(index));
    }
    const GeometryEntry& entry(GeometryArray array, int index) const
    {
        return m_arrays.at(static_cast<std::size_t>(array)).at(static_cast<std::size_t>(index));
    }

    friend bool operator==(const CoverGeometryTable&, const CoverGeometryTable&) = default;

private:
    std::array<std::array<GeometryEntry, kSlots>, kAllGeometryArrays.size()> m_arrays;
};

} // namespace sleevium
