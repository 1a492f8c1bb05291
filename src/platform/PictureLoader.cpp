#include "platform/PictureLoader.h"

#include <QFile>

namespace sleevium {

std::optional<Picture> loadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // No picture format we read comes near this; refuse before reading it all.
    constexpr qint64 kMaxFileBytes = qint64(2) * 1024 * 1024 * 1024;
    if (file.size() > kMaxFileBytes)
        return std::nullopt;
    Picture picture = Picture::fromEncoded(file.readAll());
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace sleevium
