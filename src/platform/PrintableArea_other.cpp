// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

namespace sleevium {

// Without CUPS there is no PPD to ask: the print system's own default turn.
LandscapeTurn landscapeTurnOf(const QString&) { return LandscapeTurn::Clockwise; }

// Qt's margins, which the print service turns for landscape pages.
std::optional<QMarginsF> printerOwnMarginsCm(const QPrinter&) { return std::nullopt; }

} // namespace sleevium
