// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

namespace sleevium {

QMarginsF landscapeMargins(const QMarginsF& p, LandscapeTurn turn)
{
    // QMarginsF(left, top, right, bottom) of the turned page.
    if (turn == LandscapeTurn::CounterClockwise)
        return {p.bottom(), p.left(), p.top(), p.right()};
    return {p.top(), p.right(), p.bottom(), p.left()};
}

} // namespace sleevium
