// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicReplace.h"

#include <QSaveFile>

namespace sleevium {

// Elsewhere Qt's own atomic save (MoveFileEx on Windows); its temporary names are Qt's.
SettingsWriteResult replaceFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile takes a short write (a full disk, a size limit) for
    // success and commits the truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return {false, error};
        }
        done += n;
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace sleevium
