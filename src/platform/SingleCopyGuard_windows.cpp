// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleCopyGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace sleevium {

struct SingleCopyGuard::Held {
    explicit Held(const QString& path)
        : lock(path)
    {
    }
    QLockFile lock;
};

SingleCopyGuard::SingleCopyGuard(std::vector<Place> places)
    : m_places(std::move(places))
{
}

SingleCopyGuard::~SingleCopyGuard() = default;

SingleCopyGuard::Take SingleCopyGuard::take(const QString& path, std::unique_ptr<Held>& held)
{
    auto candidate = std::make_unique<Held>(path);
    // Only a dead owner makes a lock stale; a copy that runs for days keeps it.
    candidate->lock.setStaleLockTime(0);
    if (candidate->lock.tryLock(0)) {
        held = std::move(candidate);
        return Take::Taken;
    }
    return candidate->lock.error() == QLockFile::LockFailedError ? Take::HeldElsewhere
                                                                 : Take::Failed;
}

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
