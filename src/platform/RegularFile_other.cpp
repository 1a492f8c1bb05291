// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QFile>

namespace sleevium {

QByteArray readRegularFile(const QString& path, QString& error)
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
    if (file.size() > kMaxPictureFileBytes) {
        error = fileTooLargeReason();
        return {};
    }
    // Allocated at exactly the file's size, as read(qint64) would reserve room to grow.
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    const qint64 done = file.read(bytes.data(), bytes.size());
    if (done < 0) {
        error = file.errorString();
        return {};
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

} // namespace sleevium
