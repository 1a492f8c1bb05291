// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace sleevium {

// One of the two covers: cover 1 on the left, cover 2 on the right.
enum class CoverSlot { Cover1, Cover2 };

// The cover type names of each cover's drop-down. A type's table index is its list
// position + 1; index 13 belongs to no entry but is kept in the table all the same.
struct CoverTypeList {
    static constexpr int kEntries = 12;
    static constexpr int kUnlistedIndex = 13;

    // In the user's language, as the drop-downs show them.
    static QStringList names(CoverSlot slot);
    static constexpr int tableIndexOf(int listPosition) { return listPosition + 1; }
};

} // namespace sleevium
