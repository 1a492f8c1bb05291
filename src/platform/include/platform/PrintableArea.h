// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>
#include <QString>

#include <optional>

class QPrinter;

namespace sleevium {

// How a printer turns a landscape page onto its paper. CUPS turns a landscape page the way
// the printer's PPD says (*LandscapeOrientation), by default clockwise; a Windows printer
// driver the way it reports (DC_ORIENTATION: 90 degrees counter-clockwise or 270).
enum class LandscapeTurn {
    CounterClockwise, // Plus90: the page's top lies along the paper's left edge
    Clockwise,        // Minus90: the page's top lies along the paper's right edge
};

// The turn of the named printer; Clockwise, the print system's own default, when the
// printer says nothing or cannot be asked.
LandscapeTurn landscapeTurnOf(const QString& printerName);

// The margins of the printable area on the page the printer is set up for, in the page's
// orientation and in centimetres, where the printer reports them itself: on Windows its device
// context does, for the paper and orientation of the page. Nothing where only Qt's margins
// are to be had (CUPS, whose margins Qt reports for the portrait paper: see landscapeMargins).
std::optional<QMarginsF> printerOwnMarginsCm(const QPrinter& printer);

// The hardware margins of a landscape page, from the paper's margins as the printer reports
// them (portrait). The printable area's top-left corner of the turned page is where a
// landscape cover is measured from.
QMarginsF landscapeMargins(const QMarginsF& portrait, LandscapeTurn turn);

} // namespace sleevium
