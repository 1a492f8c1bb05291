// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

#include <functional>

namespace sleevium {

// The most a picture file may hold: its bytes are kept for printing, and no picture the decode
// budget takes comes near it. A larger file is refused before it is read.
inline constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;

// The first block of a file, read before the rest: enough for the header of every picture
// format (a JPEG's frame header may follow large metadata blocks).
inline constexpr qint64 kHeadBytes = qint64(1) << 20;

// What a read tells as it goes and what may stop it; each member may be left empty.
struct ReadWatch {
    // Given the file's first bytes (all of a file up to kHeadBytes) and its size before the rest
    // is read: a reason stops the read there and is its error.
    std::function<QString(QByteArrayView head, qint64 fileSize)> judgeHead;
    // After every block that came, with the count of bytes read so far.
    std::function<void(qint64 done)> progressed;
    // Asked between blocks: true stops the read, with an empty result and no error.
    std::function<bool()> stopped;
};

// The bytes of a regular file of at most kMaxPictureFileBytes, read in blocks into a buffer of
// its own size; anything else (a device, a FIFO, a folder, a larger file) is refused without
// blocking, and error says why.
QByteArray readRegularFile(const QString& path, QString& error, const ReadWatch& watch = {});

// Reads up to `want` bytes into `into`, as the system does: the count read, 0 at the file's
// end, -1 with error set on a failure.
using BlockRead = std::function<qint64(char* into, qint64 want, QString& error)>;

// What readRegularFile does once the system has opened and checked the file of `size` bytes:
// its head first, judged by watch.judgeHead, then the rest into a buffer of exactly its size.
QByteArray readOpenedFile(qint64 size, const BlockRead& read, const ReadWatch& watch,
                          QString& error);

inline QString notRegularReason()
{
    return QCoreApplication::translate("Picture", "not a regular file");
}

inline QString fileTooLargeReason()
{
    return QCoreApplication::translate("Picture", "the file is larger than 1 GiB");
}

} // namespace sleevium
