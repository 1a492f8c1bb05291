// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WriteTarget.h"

#include "FileEntry.h"
#include "WriteTargetReasons.h"

namespace sleevium {

QString refusalToReplace(const QString& path, qint64 maxBytes)
{
    using Kind = FileEntry::Kind;
    const FileEntry entry = fileEntryOf(path, false);
    switch (entry.kind) {
    case Kind::Missing:
        return {};
    case Kind::File:
        return sizeRefusal(entry.size, maxBytes);
    case Kind::Failed:
        return entry.error;
    case Kind::Folder:
    case Kind::Other:
        return notRegularReason();
    case Kind::Link:
        break;
    }
    const FileEntry target = fileEntryOf(path, true);
    switch (target.kind) {
    case Kind::Missing:
        return danglingLinkReason();
    case Kind::File:
        return sizeRefusal(target.size, maxBytes);
    case Kind::Failed:
        return target.error;
    case Kind::Folder:
    case Kind::Other:
    case Kind::Link:
        break;
    }
    return linkToIrregularReason();
}

} // namespace sleevium
