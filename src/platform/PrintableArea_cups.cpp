// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

#include <cups/cups.h>
// The PPD interface is deprecated but is still how CUPS and its filters read the turn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <QFile>

namespace sleevium {

LandscapeTurn landscapeTurnOf(const QString& printerName)
{
    if (printerName.isEmpty())
        return LandscapeTurn::Clockwise;
    // Only the queue's own name: an instance ("queue/instance") shares its PPD.
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const char* copy = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.constData());
    if (!copy)
        return LandscapeTurn::Clockwise;
    const QByteArray path(copy);
    ppd_file_t* ppd = ppdOpenFile(path.constData());
    const int landscape = ppd ? ppd->landscape : -90;
    if (ppd)
        ppdClose(ppd);
    QFile::remove(QFile::decodeName(path));
    return landscape > 0 ? LandscapeTurn::CounterClockwise : LandscapeTurn::Clockwise;
}

// The page comes from Qt's layout, which holds the printer's margins for the paper.
bool printersReportTheirPage() { return false; }

std::optional<PrintedPage> printerOwnPage(const QString&, const QPageLayout&)
{
    return std::nullopt;
}

} // namespace sleevium

#pragma GCC diagnostic pop
