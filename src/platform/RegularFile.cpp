// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <algorithm>
#include <cstring>

namespace sleevium {

namespace {

// Reads into bytes from done up to end; false with error on a failure. A file that ends
// earlier (shortened meanwhile) leaves done short.
bool readBlocks(const BlockRead& read, QByteArray& bytes, qsizetype& done, qsizetype end,
                const ReadWatch& watch, QString& error)
{
    while (done < end) {
        if (watch.stopped && watch.stopped())
            return false;
        const qint64 n = read(bytes.data() + done, std::min<qint64>(end - done, kHeadBytes), error);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        done += qsizetype(n);
        if (watch.progressed)
            watch.progressed(done);
    }
    return true;
}

} // namespace

QByteArray readOpenedFile(qint64 size, const BlockRead& read, const ReadWatch& watch,
                          QString& error)
{
    // The head alone first: a file its header refuses is never read whole.
    QByteArray head(qsizetype(std::min(size, kHeadBytes)), Qt::Uninitialized);
    qsizetype done = 0;
    if (!readBlocks(read, head, done, head.size(), watch, error))
        return {};
    head.truncate(done);
    if (watch.judgeHead) {
        if (error = watch.judgeHead(head, size); !error.isEmpty())
            return {};
    }
    // All of it already, or shortened meanwhile: what is there.
    if (size <= kHeadBytes || done < kHeadBytes)
        return head;
    // Allocated at exactly the file's size: resize() would reserve room to grow, up to twice
    // the file, held as long as the picture is.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    std::memcpy(bytes.data(), head.constData(), size_t(done));
    head = QByteArray();
    if (!readBlocks(read, bytes, done, bytes.size(), watch, error))
        return {};
    bytes.truncate(done);
    return bytes;
}

} // namespace sleevium
