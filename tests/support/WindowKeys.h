// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace sleevium::test {

// The keys from the main window's first drop-down, which has the focus once the window is
// shown, to the "Print Cover 1" button: ten Tabs.
inline QStringList tabsToPrintCover1()
{
    QStringList tabs;
    for (int i = 0; i < 10; ++i)
        tabs << QStringLiteral("Tab");
    return tabs;
}

} // namespace sleevium::test
