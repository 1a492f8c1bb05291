// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPageLayout;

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

// The hardware margins of a landscape page, from the paper's margins as the printer reports
// them (portrait). The printable area's top-left corner of the turned page is where a
// landscape cover is measured from.
QMarginsF landscapeMargins(const QMarginsF& portrait, LandscapeTurn turn);

// A page as a printer prints it, in points from the page's top-left corner: its size in its
// orientation (as Qt's PDF engine sizes a page: whole points) and the printer's hardware
// margins around its printable area.
struct PrintedPage {
    QSizeF sizePt;
    QMarginsF marginsPt;

    // Where positions are measured from.
    QPointF printableCornerPt() const { return {marginsPt.left(), marginsPt.top()}; }
    QRectF printableAreaPt() const { return QRectF(QPointF(), sizePt).marginsRemoved(marginsPt); }
    friend bool operator==(const PrintedPage&, const PrintedPage&) = default;
};

// The page a printer's layout gives, the one reading of page size and printable area that
// every renderer uses. The layout's minimum margins are the printer's (for a CUPS queue its
// PPD's imageable area), reported for the paper as it lies; a landscape page for a print
// system is turned onto the paper as `turn` says, and its margins with it. A page for a file
// (`forPrintSystem` false) is not turned.
PrintedPage printedPageOf(const QPageLayout& layout, bool forPrintSystem, LandscapeTurn turn);

// Whether printers report their page themselves here, as a Windows printer driver does
// through its device context (printerOwnPage); elsewhere the layout gives it (printedPageOf).
bool printersReportTheirPage();

// The page of the layout's paper and orientation as the named printer reports it, landscape
// pages turned already; nothing where printers do not report it or this one cannot be asked.
// May wait on the print system: call it off the window's thread.
std::optional<PrintedPage> printerOwnPage(const QString& printerName, const QPageLayout& layout);

} // namespace sleevium
