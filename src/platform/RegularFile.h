// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace sleevium {

// No picture format we read comes near this; a larger file is refused before it is read.
inline constexpr qint64 kMaxPictureFileBytes = qint64(2) * 1024 * 1024 * 1024;

// The bytes of a regular file of at most kMaxPictureFileBytes, read into a buffer of its own
// size; anything else (a device, a FIFO, a folder, a larger file) is refused without blocking,
// and error says why.
QByteArray readRegularFile(const QString& path, QString& error);

inline QString fileTooLargeReason() { return QStringLiteral("the file is larger than 2 GiB"); }

} // namespace sleevium
