// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace sleevium::test {

// A user's account for the program run as a process of its own: a home with its configuration,
// data and cache folders, a runtime folder closed to others and two working folders, all in a
// temporary folder that goes with the object.
class TestAccount {
public:
    TestAccount();

    // The folders were made.
    bool isValid() const { return m_valid; }

    QString root() const { return m_root.path(); }
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    QString home() const { return path(QStringLiteral("home")); }
    QString config() const { return home() + QStringLiteral("/.config"); }
    QString runtime() const { return path(QStringLiteral("runtime")); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QString dataFolder() const { return documents() + QStringLiteral("/Sleevium"); }
    QString settingsFile() const { return dataFolder() + QStringLiteral("/sleevium.slv"); }
    QString storeFile() const { return config() + QStringLiteral("/Sleevium/Sleevium.conf"); }
    QString workDir(int n = 1) const { return path(QStringLiteral("work%1").arg(n)); }

    // The environment of the program run as this user: the base one with HOME, the XDG folders
    // and the locale set; the base's print scheduler (the test's own), else none, so that the
    // machine's own is never asked.
    QProcessEnvironment environment(QProcessEnvironment base,
                                    const QString& locale = QStringLiteral("C.UTF-8")) const;

    // A value of the settings store as the program left it ("Default/Path").
    QString stored(const QString& key) const;

private:
    QTemporaryDir m_root;
    bool m_valid = false;
};

} // namespace sleevium::test
