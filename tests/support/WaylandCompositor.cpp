// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandCompositor.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace sleevium::test {

namespace {

// Between two looks for the compositor's socket.
constexpr int kPollMs = 20;

} // namespace

WaylandCompositor::WaylandCompositor() = default;

WaylandCompositor::~WaylandCompositor() { stop(); }

bool WaylandCompositor::start()
{
    if (!m_runtime.isValid() || !m_home.isValid() ||
        !QFile::setPermissions(m_runtime.path(),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("no private runtime folder for the compositor");
        return false;
    }
    QProcessEnvironment env = clientEnvironment(QProcessEnvironment::systemEnvironment());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    m_weston = std::make_unique<QProcess>();
    m_weston->setProcessEnvironment(env);
    m_weston->setProgram(QStringLiteral("weston"));
    // --idle-time=0: the headless output never blanks, so frames keep being drawn.
    m_weston->setArguments({QStringLiteral("--backend=headless-backend.so"),
                            QStringLiteral("--socket=") + socketName(),
                            QStringLiteral("--idle-time=0"), QStringLiteral("--no-config")});
    const QString log = m_home.filePath(QStringLiteral("weston.log"));
    m_weston->setStandardOutputFile(log);
    m_weston->setStandardErrorFile(log, QIODevice::Append);
    m_weston->start();
    if (!m_weston->waitForStarted(kStartWaitMs)) {
        m_error = QStringLiteral("weston did not start");
        stop();
        return false;
    }
    // The socket exists once weston listens on it.
    const QString socket = m_runtime.filePath(socketName());
    const QDeadlineTimer deadline(kStartWaitMs);
    while (!QFileInfo(socket).exists()) {
        if (m_weston->state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile file(log);
            file.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("weston did not open its socket: ") +
                      QString::fromLocal8Bit(file.readAll().right(2000));
            stop();
            return false;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

void WaylandCompositor::stop() { stopChild(m_weston); }

QProcessEnvironment WaylandCompositor::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), socketName());
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    for (const char* name :
         {"DISPLAY", "SESSION_MANAGER", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_SOCKET",
          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_SHELL_INTEGRATION"})
        base.remove(QString::fromLatin1(name));
    return base;
}

} // namespace sleevium::test
