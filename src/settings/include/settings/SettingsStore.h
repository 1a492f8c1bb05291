// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WriteTarget.h"

#include <QString>

namespace sleevium {

// The per-user program settings store (application "Sleevium"): the registry on
// Windows, the user's configuration folder elsewhere. The program only writes it.
struct SettingsStore {
    // Section "Default", key "Path": the working directory at the last close.
    static SettingsWriteResult storePath(const QString& workingDirectory);
    // Section "Skin", key "File": written "none" by the reset.
    static SettingsWriteResult storeSkinFile(const QString& value);

    static SettingsWriteResult store(const QString& section, const QString& key,
                                     const QString& value);

    // The store's file where the store is one (Sleevium/Sleevium.conf in the user's
    // configuration folder); empty where it is the registry.
    static QString filePath();
};

} // namespace sleevium
