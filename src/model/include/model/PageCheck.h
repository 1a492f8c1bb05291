// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QSizeF>
#include <QString>
#include <vector>

namespace sleevium {

// A cover's picture rectangle on a page, in centimetres from the printable area's top-left
// corner; a negative width or height reaches left or up from (x, y).
struct CoverOnPage {
    int cover = 1;
    double x = 0, y = 0, width = 0, height = 0;
};

// How far a cover reaches past each edge of the printable area, in centimetres; 0 at an edge
// it stays inside of. `outside` when none of it lies on the printable area.
struct CoverOverrun {
    int cover = 1;
    bool outside = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Tolerance of the page check: a cover may reach this far past an edge.
inline constexpr double kPageCheckToleranceCm = 0.01;

// The covers, in the order given, that do not lie inside a printable area of this size.
std::vector<CoverOverrun> coversPastPrintableArea(QSizeF printableAreaCm,
                                                  const std::vector<CoverOnPage>& covers);

// The warning that names each cover that does not fit, on which side and by how much, with
// the paper and the printer ("Cover 2 runs 5.1 cm past the bottom edge of the printable area of
// A4 on "Office": that part will not print."); lengths with the given decimal separator.
QString pageCheckWarning(const std::vector<CoverOverrun>& overruns, const QString& paper,
                         const QString& printer, QChar decimalSeparator);

} // namespace sleevium
