// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include "SettingsLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace sleevium {

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
constexpr bool kStoreIsAFile = true;
#else
constexpr bool kStoreIsAFile = false;
#endif

// The program's own store is under a hundred bytes; Qt reads the file whole before writing.
constexpr qint64 kMaxStoreBytes = 1024 * 1024;

} // namespace

QString SettingsStore::filePath()
{
    if (!kStoreIsAFile)
        return {};
    // Where Qt's native format puts a user's settings for organisation and application
    // "Sleevium".
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sleevium/Sleevium.conf");
}

namespace {

// The system's own store (the registry on Windows) for organisation and application "Sleevium".
std::unique_ptr<QSettings> nativeStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Sleevium"), QStringLiteral("Sleevium"));
}

std::optional<QString> storedValue(const QString& section, const QString& key)
{
    std::unique_ptr<QSettings> settings;
    if (kStoreIsAFile) {
        const QString path = SettingsStore::filePath();
        if (const QString refusal = refusalToReplace(path, kMaxStoreBytes); !refusal.isEmpty()) {
            qCInfo(lcSettings).noquote()
                << QDir::toNativeSeparators(path) << "not read:" << refusal;
            return std::nullopt;
        }
        // A missing file reads as no value; reading never makes one.
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    } else {
        settings = nativeStore();
    }
    const QVariant value = settings->value(section + u'/' + key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

SettingsWriteResult storeValue(const QString& section, const QString& key, const QString& value)
{
    std::unique_ptr<QSettings> settings;
    if (kStoreIsAFile) {
        // Qt's settings class reads the file as soon as it is made and replaces whatever
        // the name stands for on sync: the file is checked first, and opened by its path
        // (the same file and format as the native store, without the system-wide fallbacks).
        const QString path = SettingsStore::filePath();
        QString refusal = refusalToReplace(path, kMaxStoreBytes);
        // Qt does not rewrite a file it cannot read; say so rather than that it failed.
        if (refusal.isEmpty() && QFileInfo::exists(path) && !QFileInfo(path).isReadable())
            refusal = QCoreApplication::translate("SettingsStore", "it cannot be read");
        if (!refusal.isEmpty())
            return {false, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), refusal)};
        // Qt saves it through QSaveFile: a kill in the middle can leave Sleevium.conf.XXXXXX
        // where the file system has no unnamed temporary files. A user's own file may have
        // that form too, so nothing removes them.
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    } else {
        settings = nativeStore();
    }
    const QString name = section + u'/' + key;
    settings->setValue(name, value);
    settings->sync();
    const QSettings::Status status = settings->status();
    settings.reset();
    if (status == QSettings::FormatError && kStoreIsAFile) {
        // A damaged file gives a format error at the read, which the status keeps whether
        // the rewrite then worked or not: a fresh read of the rewritten file tells.
        const QSettings again(SettingsStore::filePath(), QSettings::IniFormat);
        if (again.status() == QSettings::NoError && again.value(name).toString() == value)
            return {true, {}};
    }
    if (status != QSettings::NoError)
        return {false, QCoreApplication::translate("SettingsStore",
                                                   "the settings store could not be written")};
    return {true, {}};
}

} // namespace

SettingsWriteResult SettingsStore::store(const QString& section, const QString& key,
                                         const QString& value)
{
    const SettingsWriteResult result = storeValue(section, key, value);
    if (!result.ok)
        qCInfo(lcSettings).noquote() << section + u'/' + key << "not stored:" << result.error;
    return result;
}

SettingsWriteResult SettingsStore::storePath(const QString& workingDirectory)
{
    // As the system writes paths: C:\Users\... on Windows.
    return store(QStringLiteral("Default"), QStringLiteral("Path"),
                 QDir::toNativeSeparators(workingDirectory));
}

std::optional<QString> SettingsStore::storedPath()
{
    return storedValue(QStringLiteral("Default"), QStringLiteral("Path"));
}

SettingsWriteResult SettingsStore::storeSkinFile(const QString& value)
{
    return store(QStringLiteral("Skin"), QStringLiteral("File"), value);
}

} // namespace sleevium
