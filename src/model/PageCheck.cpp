// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PageCheck.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace sleevium {

namespace {

// Lengths typed in hundredths of a centimetre come out of the sums a hair off.
constexpr double kRounding = 1e-9;

// Past by more than the tolerance, else not past at all.
double past(double amount) { return amount > kPageCheckToleranceCm + kRounding ? amount : 0; }

// One decimal, or two for less than a millimetre, so that a small overrun never reads as 0.
QString lengthText(double cm, QChar decimalSeparator)
{
    const int decimals = cm < 0.095 ? 2 : 1;
    QString text = QString::number(cm, 'f', decimals);
    text.replace(u'.', decimalSeparator);
    return text;
}

QString translated(const char* text) { return QCoreApplication::translate("PageCheck", text); }

QString sentenceFor(const CoverOverrun& o, const QString& paper, const QString& printer,
                    QChar decimalSeparator)
{
    if (o.outside)
        return QCoreApplication::translate(
                   "PageCheck", "Cover %1 lies outside the page: nothing of it would print.")
            .arg(o.cover);
    QStringList sides;
    const std::pair<double, const char*> edges[] = {
        {o.left, QT_TRANSLATE_NOOP("PageCheck", "%1 cm past the left edge")},
        {o.top, QT_TRANSLATE_NOOP("PageCheck", "%1 cm past the top edge")},
        {o.right, QT_TRANSLATE_NOOP("PageCheck", "%1 cm past the right edge")},
        {o.bottom, QT_TRANSLATE_NOOP("PageCheck", "%1 cm past the bottom edge")}};
    for (const auto& [amount, edge] : edges) {
        if (amount > 0)
            sides << translated(edge).arg(lengthText(amount, decimalSeparator));
    }
    // Joins the sides: "1.0 cm past the left edge and 2.0 cm past the top edge".
    const QString joiner = QCoreApplication::translate("PageCheck", " and ");
    return QCoreApplication::translate("PageCheck",
                                       "Cover %1 runs %2 of the printable area of %3 on \"%4\": "
                                       "that part will not print.")
        .arg(QString::number(o.cover), sides.join(joiner), paper, printer);
}

} // namespace

std::vector<CoverOverrun> coversPastPrintableArea(QSizeF printableAreaCm,
                                                  const std::vector<CoverOnPage>& covers)
{
    std::vector<CoverOverrun> found;
    const double tolerance = kPageCheckToleranceCm + kRounding;
    for (const CoverOnPage& c : covers) {
        const double left = std::min(c.x, c.x + c.width);
        const double right = std::max(c.x, c.x + c.width);
        const double top = std::min(c.y, c.y + c.height);
        const double bottom = std::max(c.y, c.y + c.height);
        CoverOverrun o;
        o.cover = c.cover;
        o.left = past(-left);
        o.top = past(-top);
        o.right = past(right - printableAreaCm.width());
        o.bottom = past(bottom - printableAreaCm.height());
        o.outside = right < -tolerance || bottom < -tolerance ||
                    left > printableAreaCm.width() + tolerance ||
                    top > printableAreaCm.height() + tolerance;
        if (o.outside || o.left > 0 || o.top > 0 || o.right > 0 || o.bottom > 0)
            found.push_back(o);
    }
    return found;
}

QString pageCheckWarning(const std::vector<CoverOverrun>& overruns, const QString& paper,
                         const QString& printer, QChar decimalSeparator)
{
    QStringList sentences;
    for (const CoverOverrun& o : overruns)
        sentences << sentenceFor(o, paper, printer, decimalSeparator);
    return sentences.join(u'\n');
}

} // namespace sleevium
