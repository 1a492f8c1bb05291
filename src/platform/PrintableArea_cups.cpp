// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintableArea.h"

#include "CupsLibrary.h"

#include <QFile>

namespace sleevium {

LandscapeTurn landscapeTurnOf(const QString& printerName)
{
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups || printerName.isEmpty())
        return LandscapeTurn::Clockwise;
    // Only the queue's own name: an instance ("queue/instance") shares its PPD.
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const char* copy = cups->getPPD2(CUPS_HTTP_DEFAULT, queue.constData());
    if (!copy)
        return LandscapeTurn::Clockwise;
    const QByteArray path(copy);
    ppd_file_t* ppd = cups->openPpdFile(path.constData());
    const int landscape = ppd ? ppd->landscape : -90;
    if (ppd)
        cups->closePpd(ppd);
    QFile::remove(QFile::decodeName(path));
    return landscape > 0 ? LandscapeTurn::CounterClockwise : LandscapeTurn::Clockwise;
}

} // namespace sleevium
