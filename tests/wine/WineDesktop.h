// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A Windows desktop for black-box tests: a private X display with a window manager, and a Wine
// prefix of the test's own in which Windows programs run on it.

#include "ChildProcess.h"
#include "WinePrefix.h"
#include "XDisplay.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

namespace sleevium::test {

class WineDesktop : public testing::Test {
protected:
    static constexpr int kExitWaitMs = 60000;

    XDisplay display;
    WinePrefix prefix;
    // The print scheduler Windows programs ask (Wine's libcups honours CUPS_SERVER): none
    // unless a test starts its own, and never the machine's.
    QString cupsServer;

    void SetUp() override
    {
        ASSERT_TRUE(prefix.prepare()) << qPrintable(prefix.errorString());
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
        prefix.useDisplay(display.name());
    }

    // The environment of a Windows program on this desktop. Qt picks its Windows platform
    // itself; the display's client environment names X11's.
    QProcessEnvironment windowsEnvironment(bool withDevelopmentDlls = true) const
    {
        QProcessEnvironment env =
            prefix.environment(display.clientEnvironment(QProcessEnvironment::systemEnvironment()),
                               withDevelopmentDlls);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("CUPS_SERVER"),
                   cupsServer.isEmpty() ? prefix.scratch() + QStringLiteral("/no-cups")
                                        : cupsServer);
        return env;
    }

    // Starts a Windows program in `workingDirectory` (the prefix's scratch folder by default).
    std::unique_ptr<QProcess> launch(const QString& program, bool withDevelopmentDlls = true,
                                     const QString& workingDirectory = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(windowsEnvironment(withDevelopmentDlls));
        process->setWorkingDirectory(workingDirectory.isEmpty() ? prefix.scratch()
                                                                : workingDirectory);
        process->setProcessChannelMode(QProcess::MergedChannels);
        const QStringList command = WinePrefix::commandFor(program, {});
        process->start(command.first(), command.mid(1));
        EXPECT_TRUE(process->waitForStarted(kExitWaitMs));
        return process;
    }

    // The one window of the process with this title, focused; empty when none comes.
    QString windowOf(QProcess& process, const QString& title)
    {
        const QStringList windows =
            display.waitForWindows(process.processId(), title, 1, kExitWaitMs);
        EXPECT_EQ(windows.size(), 1) << "no window \"" << qPrintable(title) << "\"";
        if (windows.isEmpty())
            return {};
        EXPECT_TRUE(display.activate(windows.first()));
        return windows.first();
    }

    // Returns once the main window of the program takes keys, which under Wine may take a
    // moment after it shows or after a dialog closes: Ctrl+1 opens the open dialog, Escape
    // cancels it, which changes nothing, and the keyboard focus is back where it was.
    void waitUntilKeysReach(QProcess& process, const QString& main)
    {
        const qint64 pid = process.processId();
        ASSERT_TRUE(display.activate(main));
        ASSERT_TRUE(display.sendKeys({QStringLiteral("ctrl+1")}));
        const QString dialog = display.waitForWindowBeside(pid, QString(), main);
        ASSERT_FALSE(dialog.isEmpty()) << "no open dialog after Ctrl+1";
        ASSERT_TRUE(display.activate(dialog));
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
        ASSERT_TRUE(display.waitForWindowsWhere(pid, QString(), [&](const QStringList& w) {
            return w == QStringList{main};
        })) << "the open dialog stayed";
        ASSERT_TRUE(display.activate(main));
    }

    // A close through the window manager (Alt+F4: a close request to the window), asked for
    // again while the program runs, and its clean end.
    void closeAndExpectCleanExit(QProcess& process, const QString& window)
    {
        for (int attempt = 0; attempt < 3 && process.state() != QProcess::NotRunning; ++attempt) {
            display.activate(window);
            display.sendKeys({QStringLiteral("alt+F4")});
            process.waitForFinished(kExitWaitMs / 3);
        }
        expectCleanExit(process);
    }

    static void expectCleanExit(QProcess& process) { test::expectCleanExit(process, kExitWaitMs); }
};

} // namespace sleevium::test
