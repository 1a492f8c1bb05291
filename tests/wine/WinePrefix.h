// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sleevium::test {

// A Wine prefix of one test's own: a copy of the prefix the test run made once (the template),
// in the test's temporary folder, with a wineserver of its own, which ends with the object.
// Its Windows user is "Zoë", so every path of the user's (profile, application data,
// temporary files) holds a letter outside ASCII.
class WinePrefix {
public:
    static constexpr int kRunWaitMs = 120000;

    WinePrefix();
    ~WinePrefix(); // ends the prefix's programs and its wineserver

    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // Copies the template into the temporary folder; false with errorString().
    bool prepare();
    QString errorString() const { return m_error; }

    // The prefix (WINEPREFIX) and its C: drive.
    QString path() const { return m_root.filePath(QStringLiteral("prefix")); }
    QString cDrive() const { return path() + QStringLiteral("/drive_c"); }
    // C:\users\Public\Documents: the all-users documents folder.
    QString publicDocuments() const { return cDrive() + QStringLiteral("/users/Public/Documents"); }
    // A folder of the test's own beside the prefix, and the home folder Wine sees.
    QString scratch() const { return m_root.filePath(QStringLiteral("scratch")); }
    QString home() const { return m_root.filePath(QStringLiteral("home")); }

    // The X display every Windows program of the prefix shows its windows on (":N"). Wine
    // starts the desktop's own process with the prefix's first program that has windows,
    // which then needs the display too.
    void useDisplay(const QString& name) { m_display = name; }

    // The environment Windows programs of the prefix get: the prefix and its user, a home
    // folder of the prefix's own, no Wine debug output, no Mono or Gecko installers, no desktop
    // menu entries, and the DLL and plugin folders of the Windows Qt and the MinGW runtime when
    // `withDevelopmentDlls` (the built programs; an installed program brings its own).
    QProcessEnvironment environment(QProcessEnvironment base,
                                    bool withDevelopmentDlls = true) const;

    // Wine's loader and the arguments that run a Windows program with it.
    static QString loader();
    static QStringList commandFor(const QString& program, const QStringList& arguments);

    struct RunResult {
        bool finished = false; // ended by itself in time
        int exitCode = -1;
        QString output; // standard output and error
    };
    // Runs a Windows program to its end, in this prefix.
    RunResult run(const QString& program, const QStringList& arguments, int timeoutMs = kRunWaitMs,
                  bool withDevelopmentDlls = true) const;
    // A registry value as Windows reads it (reg.exe); empty when there is none.
    QString registryValue(const QString& key, const QString& name) const;
    // Waits until every Windows program of the prefix has ended (wineserver -w).
    bool waitForPrograms(int timeoutMs = kRunWaitMs) const;

    // Z:\... for a path of the build machine (Wine's Z: is its root folder).
    static QString windowsPathOf(const QString& unixPath);

    // Makes the template the test run's prefixes are copied from (a new prefix of user
    // "Zoë", its wineserver ended); false with the reason.
    static bool makeTemplate(const QString& folder, QString* error);
    // Where the template is: fixed when the tests are built.
    static QString templateFolder();

private:
    void endServer() const;

    QTemporaryDir m_root;
    QString m_display;
    QString m_error;
    bool m_prepared = false;
};

} // namespace sleevium::test
