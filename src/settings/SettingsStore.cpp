#include "settings/SettingsStore.h"

#include <QSettings>

namespace sleevium {

bool SettingsStore::store(const QString& section, const QString& key, const QString& value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sleevium"),
                       QStringLiteral("Sleevium"));
    settings.setValue(section + u'/' + key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsStore::storePath(const QString& workingDirectory)
{
    return store(QStringLiteral("Default"), QStringLiteral("Path"), workingDirectory);
}

bool SettingsStore::storeSkinFile(const QString& value)
{
    return store(QStringLiteral("Skin"), QStringLiteral("File"), value);
}

} // namespace sleevium
