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

// Qt reports the PPD's margins of the portrait paper; the print service turns them for
// landscape pages.
std::optional<QMarginsF> printerOwnMarginsCm(const QPrinter&) { return std::nullopt; }

} // namespace sleevium

#pragma GCC diagnostic pop
