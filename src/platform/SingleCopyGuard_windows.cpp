#include "platform/SingleCopyGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sleevium {

// The user's local application data folder belongs to the user alone.
std::vector<SingleCopyGuard::Place> SingleCopyGuard::defaultPlaces()
{
    return {{QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/Sleevium"),
             true}};
}

QString SingleCopyGuard::firstSafeFolder(const std::vector<Place>& places)
{
    for (const Place& place : places) {
        if (place.folder.isEmpty())
            continue;
        if (place.create)
            QDir().mkpath(place.folder);
        if (QFileInfo(place.folder).isDir())
            return place.folder;
    }
    return {};
}

} // namespace sleevium
