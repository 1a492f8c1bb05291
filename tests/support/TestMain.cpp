// SPDX-License-Identifier: GPL-3.0-or-later
// Shared main for the test programs: a hermetic HOME, then a QApplication.

#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

void pointHomeInto(const QString& root)
{
    const auto setDir = [&](const char* name, const QString& path) {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    };
    setDir("HOME", root + QStringLiteral("/home"));
    setDir("XDG_CONFIG_HOME", root + QStringLiteral("/home/.config"));
    setDir("XDG_DATA_HOME", root + QStringLiteral("/home/.local/share"));
    setDir("XDG_CACHE_HOME", root + QStringLiteral("/home/.cache"));
    setDir("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("SLEEVIUM_TEST_SANDBOX", QFile::encodeName(root));
    qunsetenv("XDG_CONFIG_DIRS");
    // Only a scheduler of the test's own: tests/support/CupsScheduler sets it again.
    qunsetenv("CUPS_SERVER");
    qunsetenv("XDG_DATA_DIRS");
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);

    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/sleevium-test-XXXXXX"));
    if (!sandbox.isValid()) {
        fprintf(stderr, "cannot create a sandbox folder\n");
        return 1;
    }
    pointHomeInto(sandbox.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No desktop's platform theme, here or in the programs the tests start: Qt picks one by
    // QT_QPA_PLATFORMTHEME or by the desktop the session names, and GTK's or the portal's
    // would replace the open dialog with the desktop's chooser, which the tests cannot drive.
    // A test that wants a theme sets it for the program it starts.
    for (const char* name :
         {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"})
        qunsetenv(name);
    // A fixed locale unless a test sets its own; the number rules take the separator as input.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "C.UTF-8");

    // A fixed argv: the tests' own flags are GoogleTest's, not Qt's.
    static char name[] = "sleevium-tests";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    QApplication app(fixedArgc, fixedArgv);
    return RUN_ALL_TESTS();
}
