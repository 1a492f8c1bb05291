// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

namespace sleevium {

// How both print paths read the scheduler's answer, so that a refusal is worded the same way.

// IPP status codes from here on are failures.
inline constexpr int kFirstFailureStatus = 0x0400;

inline QString noSuchPrinterReason()
{
    return QCoreApplication::translate("PrintService", "There is no such printer (any more).");
}

// What the scheduler said of a failing status, or the status itself where it said nothing.
inline QString refusalText(int status, const QString& said)
{
    return said.isEmpty() ? QStringLiteral("status 0x%1").arg(status, 4, 16, QChar(u'0')) : said;
}

} // namespace sleevium
