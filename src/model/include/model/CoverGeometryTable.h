#pragma once

#include "model/CoverTypeList.h"
#include "model/GeometryEntry.h"

#include <array>

namespace sleevium {

// The eight arrays of the table, in the order the defaults are filled.
enum class GeometryArray { CDX_A, CDY_A, Size1h, Size1v, CDX_B, CDY_B, Size2h, Size2v };

inline constexpr std::array<GeometryArray, 8> kAllGeometryArrays = {
    GeometryArray::CDX_A, GeometryArray::CDY_A, GeometryArray::Size1h, GeometryArray::Size1v,
    GeometryArray::CDX_B, GeometryArray::CDY_B, GeometryArray::Size2h, GeometryArray::Size2v};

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
        return arrays_.at(static_cast<std::size_t>(array)).at(static_cast<std::size_t>(index));
    }
    const GeometryEntry& entry(GeometryArray array, int index) const
    {
        return arrays_.at(static_cast<std::size_t>(array)).at(static_cast<std::size_t>(index));
    }

    friend bool operator==(const CoverGeometryTable&, const CoverGeometryTable&) = default;

private:
    std::array<std::array<GeometryEntry, kSlots>, kAllGeometryArrays.size()> arrays_;
};

} // namespace sleevium
