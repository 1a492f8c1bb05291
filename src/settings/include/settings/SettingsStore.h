// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WriteTarget.h"

#include <QString>
#include <optional>

namespace sleevium {

// The per-user program settings store (application "Sleevium"): the registry on
// Windows, the user's configuration folder elsewhere.
struct SettingsStore {
    // Section "Default", key "Path": the program's current folder at the last close.
    static SettingsWriteResult storePath(const QString& workingDirectory);
    // The "Path" the last close stored; nothing when none is stored or the store is no file
    // that may be read (the rules of a write: a FIFO would block the read).
    static std::optional<QString> storedPath();
    // Section "Skin", key "File": written "none" by the reset.
    static SettingsWriteResult storeSkinFile(const QString& value);

    static SettingsWriteResult store(const QString& section, const QString& key,
                                     const QString& value);

    // The store's file where the store is one (Sleevium/Sleevium.conf in the user's
    // configuration folder); empty where it is the registry.
    static QString filePath();
};

} // namespace sleevium
