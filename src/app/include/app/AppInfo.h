// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium {

// The program's version as the build gives it, and the title made from it.
struct AppInfo {
    static int majorVersion();
    static int minorVersion();
    // "Sleevium " + major + "." + minor: the window's and the message boxes' caption.
    static QString title();
};

} // namespace sleevium
