#pragma once

#include <QString>

namespace sleevium {

// The per-user program settings store (application "Sleevium"): the registry on
// Windows, the user's configuration folder elsewhere. The program only writes it.
struct SettingsStore {
    // Section "Default", key "Path": the working directory at the last close.
    static bool storePath(const QString& workingDirectory);
    // Section "Skin", key "File": written "none" by the reset.
    static bool storeSkinFile(const QString& value);

    static bool store(const QString& section, const QString& key, const QString& value);
};

} // namespace sleevium
