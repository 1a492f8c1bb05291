// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestAccount.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace sleevium::test {

TestAccount::TestAccount()
{
    QDir dir;
    m_valid =
        m_root.isValid() && dir.mkpath(config()) && dir.mkpath(runtime()) &&
        dir.mkpath(workDir(1)) && dir.mkpath(workDir(2)) &&
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment TestAccount::environment(QProcessEnvironment base, const QString& locale) const
{
    base.insert(QStringLiteral("HOME"), home());
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
    base.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    base.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    base.insert(QStringLiteral("LC_ALL"), locale);
    // The test's own print scheduler where it runs one, else none.
    if (!base.contains(QStringLiteral("CUPS_SERVER")))
        base.insert(QStringLiteral("CUPS_SERVER"), path(QStringLiteral("no-cups")));
    return base;
}

QString TestAccount::stored(const QString& key) const
{
    return QSettings(storeFile(), QSettings::IniFormat).value(key).toString();
}

} // namespace sleevium::test
