// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium {

// The reasons refusalToReplace gives, the same words on every system.
inline QString notRegularReason() { return QStringLiteral("not a regular file"); }
inline QString danglingLinkReason() { return QStringLiteral("a link that leads nowhere"); }
inline QString linkToIrregularReason()
{
    return QStringLiteral("a link to something that is not a regular file");
}
inline QString sizeRefusal(qint64 size, qint64 maxBytes)
{
    if (maxBytes < 0 || size <= maxBytes)
        return {};
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

} // namespace sleevium
