#include "PrintableArea.h"

#include <QFile>

#ifdef SLEEVIUM_HAVE_CUPS
#include <cups/cups.h>
// The PPD interface is deprecated but is still how CUPS and its filters read the turn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#endif

namespace sleevium {

LandscapeTurn landscapeTurnOf(const QString& printerName)
{
#ifdef SLEEVIUM_HAVE_CUPS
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
#else
    Q_UNUSED(printerName);
    return LandscapeTurn::Clockwise;
#endif
}

QMarginsF landscapeMargins(const QMarginsF& p, LandscapeTurn turn)
{
    // QMarginsF(left, top, right, bottom) of the turned page.
    if (turn == LandscapeTurn::CounterClockwise)
        return {p.bottom(), p.left(), p.top(), p.right()};
    return {p.top(), p.right(), p.bottom(), p.left()};
}

} // namespace sleevium

#ifdef SLEEVIUM_HAVE_CUPS
#pragma GCC diagnostic pop
#endif
