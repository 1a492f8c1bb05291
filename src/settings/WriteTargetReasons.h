// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

namespace sleevium {

// The reasons refusalToReplace gives, the same words on every system.
inline QString notRegularReason()
{
    return QCoreApplication::translate("SettingsFile", "not a regular file");
}
inline QString danglingLinkReason()
{
    return QCoreApplication::translate("SettingsFile", "a link that leads nowhere");
}
inline QString linkToIrregularReason()
{
    return QCoreApplication::translate("SettingsFile",
                                       "a link to something that is not a regular file");
}
inline QString sizeRefusal(qint64 size, qint64 maxBytes)
{
    if (maxBytes < 0 || size <= maxBytes)
        return {};
    return QCoreApplication::translate("SettingsFile", "larger than %1 bytes").arg(maxBytes);
}

} // namespace sleevium
