// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CoverGeometryTable.h"

#include <QString>

class QWidget;

namespace sleevium {

// The menu command that returns every cover type on both covers to its default geometry.
struct ResetToDefaults {
    static QString questionText();
    static QString noticeText();

    // Asks first (Yes, the default, or No). On Yes stores "none" as the skin file, resets
    // the table and tells the user that the program ends; the caller then closes the main
    // window, which saves the reset table. Returns whether the table was reset. The window's
    // fields are left as they are.
    static bool run(CoverGeometryTable& table, const QString& caption, QWidget* parent);
};

} // namespace sleevium
