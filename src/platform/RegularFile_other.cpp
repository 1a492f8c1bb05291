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
    return file.read(file.size());
}

} // namespace sleevium
