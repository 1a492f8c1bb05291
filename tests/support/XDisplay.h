// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChildProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace sleevium::test {

// A private X display for black-box window tests: Xvfb on a display number the server
// picks itself (-displayfd, so parallel tests never collide) and openbox managing it, so
// closing a window is a real close request. Both stop when the object goes.
class XDisplay {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;
    static constexpr int kDpi = 96;

    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The screen's size in pixels, kScreenWidth x kScreenHeight unless set before start().
    void setScreenSize(QSize size) { m_screenSize = size; }
    QSize screenSize() const { return m_screenSize; }

    // Starts the server and the window manager; false with errorString().
    bool start();
    QString errorString() const { return m_error; }
    // ":N"
    QString name() const { return m_name; }

    // The environment a client of this display gets: DISPLAY set, the Qt platform forced
    // to xcb, and no session manager or other display of the machine.
    QProcessEnvironment clientEnvironment(QProcessEnvironment base) const;

    // Openbox can keep a client that was killed while it was taking the client in, and then
    // ignores the map request of a later window that gets the same id: that window never
    // shows. After the kill of process `pid`: waits until its windows are gone and the window
    // manager has let go of every window that is gone, and restarts the manager when it does
    // not; false when it does not start again.
    bool forgetKilledClients(qint64 pid);

    // Runs an X tool (xdotool, import, ...) against this display.
    ToolResult run(const QString& program, const QStringList& arguments,
                   int timeoutMs = kToolWaitMs) const;

    // The visible top-level windows of a process whose title is exactly `title` (any title
    // when it is empty: menus and tooltips have none), once
    // `done` accepts them; nothing when that does not happen in time.
    std::optional<QStringList>
    waitForWindowsWhere(qint64 pid, const QString& title,
                        const std::function<bool(const QStringList&)>& done,
                        int timeoutMs = kWindowWaitMs) const;
    // The one other window of the process beside `main` (a dialog or box of its own), once
    // there are those two; empty when it does not come in time.
    QString waitForWindowBeside(qint64 pid, const QString& title, const QString& main,
                                int timeoutMs = kWindowWaitMs) const;
    // The same, waiting until at least `count` exist; empty when they do not come in time.
    QStringList waitForWindows(qint64 pid, const QString& title, int count = 1,
                               int timeoutMs = kWindowWaitMs) const;

    // Gives the window the keyboard focus through the window manager and sends keys to it
    // ("alt+s", "Tab", "Return"...).
    bool activate(const QString& window) const;
    bool sendKeys(const QStringList& keys) const;
    bool typeText(const QString& text) const;

    // The window's inside (without the frame), and its outer rectangle with the frame the
    // window manager drew around it; null rectangles when they cannot be read.
    QRect clientGeometry(const QString& window) const;
    QRect frameGeometry(const QString& window) const;

    // Ends the window manager and the server now, as when a session's X server goes away
    // under its clients.
    void endServer() { stop(); }

    // Saves the whole screen as a PNG.
    bool screenshot(const QString& pngPath) const;

    static constexpr int kToolWaitMs = 30000;
    static constexpr int kWindowWaitMs = 30000;

private:
    bool startWindowManager();
    void stop();

    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_name;
    QString m_error;
    QSize m_screenSize{kScreenWidth, kScreenHeight};
};

} // namespace sleevium::test
