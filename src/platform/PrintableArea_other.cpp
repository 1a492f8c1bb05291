// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

namespace sleevium {

// Without CUPS there is no PPD to ask: the print system's own default turn.
LandscapeTurn landscapeTurnOf(const QString&) { return LandscapeTurn::Clockwise; }

// The page comes from Qt's layout, which holds the printer's margins for the paper.
bool printersReportTheirPage() { return false; }

std::optional<PrintedPage> printerOwnPage(const QString&, const QPageLayout&)
{
    return std::nullopt;
}

} // namespace sleevium
