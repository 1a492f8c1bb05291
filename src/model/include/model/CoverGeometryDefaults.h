// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CoverGeometryTable.h"

#include <optional>

namespace sleevium {

// Default geometry in two layers: a base default per cover and quantity, and type
// defaults that take its place for the sizes of indices 1 to 7 and the position of 4.
struct CoverGeometryDefaults {
    static double baseDefault(GeometryArray array);
    static std::optional<double> typeDefault(GeometryArray array, int index);
    static double defaultOf(GeometryArray array, int index);

    // Every unset entry of indices 1 to 13 takes its default, as a number; the rest stays.
    static void fillUnsetEntries(CoverGeometryTable& table, QChar userSeparator);

    // Every entry of indices 1 to 13 is overwritten with its default, as a number.
    static void resetToDefaults(CoverGeometryTable& table);
};

} // namespace sleevium
