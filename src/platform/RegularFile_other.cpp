// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace sleevium {

QByteArray readRegularFile(const QString& path, QString& error, const ReadWatch& watch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    if (file.isSequential()) {
        error = QStringLiteral("not a regular file");
        return {};
    }
    const qint64 size = file.size();
    if (size > kMaxPictureFileBytes) {
        error = fileTooLargeReason();
        return {};
    }
    const auto readInto = [&](QByteArray& bytes, qint64& done) {
        while (done < bytes.size()) {
            if (watch.stopped && watch.stopped())
                return false;
            const qint64 n =
                file.read(bytes.data() + done, std::min<qint64>(bytes.size() - done, kHeadBytes));
            if (n < 0) {
                error = file.errorString();
                return false;
            }
            if (n == 0)
                break;
            done += n;
            if (watch.progressed)
                watch.progressed(done);
        }
        return true;
    };
    // The head alone first: a file its header refuses is never read whole.
    QByteArray head(qsizetype(std::min(size, kHeadBytes)), Qt::Uninitialized);
    qint64 done = 0;
    if (!readInto(head, done))
        return {};
    head.truncate(qsizetype(done));
    if (watch.judgeHead) {
        if (error = watch.judgeHead(head, size); !error.isEmpty())
            return {};
    }
    if (size <= kHeadBytes || done < head.size())
        return head;
    // Allocated at exactly the file's size, as read(qint64) would reserve room to grow.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    std::memcpy(bytes.data(), head.constData(), size_t(done));
    head = QByteArray();
    if (!readInto(bytes, done))
        return {};
    bytes.truncate(qsizetype(done));
    return bytes;
}

} // namespace sleevium
