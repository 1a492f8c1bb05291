// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppInfo.h"

namespace sleevium {

int AppInfo::majorVersion() { return SLEEVIUM_VERSION_MAJOR; }

int AppInfo::minorVersion() { return SLEEVIUM_VERSION_MINOR; }

QString AppInfo::title()
{
    return QStringLiteral("Sleevium %1.%2").arg(majorVersion()).arg(minorVersion());
}

} // namespace sleevium
