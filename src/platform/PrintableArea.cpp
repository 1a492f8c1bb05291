// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

#include "model/Units.h"

#include <QPageLayout>

namespace sleevium {

QMarginsF landscapeMargins(const QMarginsF& p, LandscapeTurn turn)
{
    // QMarginsF(left, top, right, bottom) of the turned page.
    if (turn == LandscapeTurn::CounterClockwise)
        return {p.bottom(), p.left(), p.top(), p.right()};
    return {p.top(), p.right(), p.bottom(), p.left()};
}

namespace {

double pointsPerUnit(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter:
        return kPointsPerInch / (kCmPerInch * kMmPerCm);
    case QPageLayout::Point:
        return 1;
    case QPageLayout::Inch:
        return kPointsPerInch;
    case QPageLayout::Pica:
        return 12;
    case QPageLayout::Didot:
        return 1.07;
    case QPageLayout::Cicero:
        return 12.84;
    }
    return 1;
}

} // namespace

PrintedPage printedPageOf(const QPageLayout& layout, bool forPrintSystem, LandscapeTurn turn)
{
    // Converted here: QPageLayout::setUnits() would round the margins to a hundredth of its
    // unit.
    const double scale = pointsPerUnit(layout.units());
    const QMarginsF paper = layout.minimumMargins();
    QMarginsF margins(paper.left() * scale, paper.top() * scale, paper.right() * scale,
                      paper.bottom() * scale);
    if (forPrintSystem && layout.orientation() == QPageLayout::Landscape)
        margins = landscapeMargins(margins, turn);
    return {QSizeF(layout.fullRectPoints().size()), margins};
}

} // namespace sleevium
