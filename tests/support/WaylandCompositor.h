// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace sleevium::test {

// A private Wayland compositor for black-box tests: Debian's weston on its headless backend
// (no screen, no input), its socket in a runtime folder of its own (mode 0700), so it never
// meets the machine's session or another test. Stops when the object goes.
class WaylandCompositor {
public:
    WaylandCompositor();
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    // Starts weston and waits for its socket; false with errorString().
    bool start();
    QString errorString() const { return m_error; }

    // The runtime folder holding the socket; clients use it as their XDG_RUNTIME_DIR.
    QString runtimeDir() const { return m_runtime.path(); }
    QString socketName() const { return QStringLiteral("sleevium-wayland"); }

    // The environment a client of this compositor gets: its socket and runtime folder, the
    // Qt platform forced to wayland, and no X display or session manager of the machine.
    QProcessEnvironment clientEnvironment(QProcessEnvironment base) const;

    // Ends the compositor now, under its clients.
    void end() { stop(); }

    static constexpr int kStartWaitMs = 30000;

private:
    void stop();

    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_weston;
    QString m_error;
};

} // namespace sleevium::test
