// SPDX-License-Identifier: GPL-3.0-or-later
#include "XDisplay.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace sleevium::test {

namespace {

constexpr int kStartWaitMs = 30000;
constexpr int kStopWaitMs = 10000;
// How long the window manager may take to let go of a killed client's windows.
constexpr int kForgetWaitMs = 2000;
// Between two looks at the window list while waiting for a window to come or go.
constexpr int kPollMs = 50;

const QByteArray kReadyMark = "sleevium-window-manager-ready";

// Reads a process's standard output until it holds `mark` (or a line, when mark is empty).
bool readUntil(QProcess& process, const QByteArray& mark, QByteArray* seen)
{
    const QDeadlineTimer deadline(kStartWaitMs);
    while (!deadline.hasExpired()) {
        *seen += process.readAllStandardOutput();
        if (mark.isEmpty() ? seen->contains('\n') : seen->contains(mark))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    return false;
}

} // namespace

XDisplay::XDisplay() = default;

XDisplay::~XDisplay() { stop(); }

bool XDisplay::start()
{
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder for the window manager");
        return false;
    }
    m_server = std::make_unique<QProcess>();
    m_server->setProgram(QStringLiteral("Xvfb"));
    // The server writes the display number it took to fd 1 once it accepts clients.
    m_server->setArguments(
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"),
         QStringLiteral("%1x%2x24").arg(m_screenSize.width()).arg(m_screenSize.height()),
         QStringLiteral("-dpi"), QString::number(kDpi), QStringLiteral("-nolisten"),
         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    m_server->setStandardErrorFile(m_home.filePath(QStringLiteral("xvfb.log")));
    m_server->start();
    QByteArray number;
    if (!m_server->waitForStarted(kStartWaitMs) || !readUntil(*m_server, {}, &number)) {
        m_error = QStringLiteral("Xvfb did not start");
        stop();
        return false;
    }
    m_name = u':' + QString::fromLatin1(number.trimmed());
    return startWindowManager();
}

bool XDisplay::startWindowManager()
{
    QProcessEnvironment env = clientEnvironment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(env);
    m_windowManager->setProgram(QStringLiteral("openbox"));
    // The startup command runs once openbox manages the screen.
    m_windowManager->setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                   QStringLiteral("echo ") + QString::fromLatin1(kReadyMark)});
    m_windowManager->setStandardErrorFile(m_home.filePath(QStringLiteral("openbox.log")));
    m_windowManager->start();
    QByteArray seen;
    if (!m_windowManager->waitForStarted(kStartWaitMs) ||
        !readUntil(*m_windowManager, kReadyMark, &seen)) {
        m_error = QStringLiteral("openbox did not start on %1").arg(m_name);
        stop();
        return false;
    }
    return true;
}

bool XDisplay::forgetKilledClients(qint64 pid)
{
    const auto windowsLeft = [&] {
        return run(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)})
            .ok;
    };
    const auto staleClient = [this] {
        const ToolResult list = run(QStringLiteral("xprop"),
                                    {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
        const qsizetype hash = list.output.indexOf(u'#');
        if (!list.ok || hash < 0)
            return false; // no clients
        for (const QString& id : list.output.mid(hash + 1).split(u',', Qt::SkipEmptyParts)) {
            // (xwininfo without an id would wait for a click.)
            if (!id.trimmed().isEmpty() &&
                !run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id.trimmed()}).ok)
                return true;
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    // The server destroys the killed client's windows once it sees the connection go.
    while (windowsLeft() && waited.elapsed() < kForgetWaitMs)
        QThread::msleep(kPollMs);
    while (staleClient()) {
        if (waited.elapsed() > kForgetWaitMs) {
            std::fprintf(stderr, "openbox kept a killed client's window: restarted\n");
            stopChild(m_windowManager);
            return startWindowManager();
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

void XDisplay::stop()
{
    stopChild(m_windowManager);
    stopChild(m_server);
}

QProcessEnvironment XDisplay::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), m_name);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* name : {"WAYLAND_DISPLAY", "SESSION_MANAGER", "XAUTHORITY",
                             "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        base.remove(QString::fromLatin1(name));
    return base;
}

ToolResult XDisplay::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    return runTool(program, arguments, timeoutMs,
                   clientEnvironment(QProcessEnvironment::systemEnvironment()));
}

QString XDisplay::waitForWindowBeside(qint64 pid, const QString& title, const QString& main,
                                      int timeoutMs) const
{
    const auto windows = waitForWindowsWhere(
        pid, title, [&](const QStringList& w) { return w.size() == 2 && w.contains(main); },
        timeoutMs);
    if (!windows)
        return {};
    return windows->at(windows->at(0) == main ? 1 : 0);
}

std::optional<QStringList>
XDisplay::waitForWindowsWhere(qint64 pid, const QString& title,
                              const std::function<bool(const QStringList&)>& done,
                              int timeoutMs) const
{
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // xdotool exits 1 when nothing matches: an empty list. Its conditions are alternatives
        // unless --all is given: without it any copy's window of that title would match.
        QStringList arguments = {QStringLiteral("search"), QStringLiteral("--all"),
                                 QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                 QString::number(pid)};
        if (!title.isEmpty())
            arguments << QStringLiteral("--name") << pattern;
        const ToolResult found = run(QStringLiteral("xdotool"), arguments);
        const QStringList windows = found.output.split(u'\n', Qt::SkipEmptyParts);
        if (done(windows))
            return windows;
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(kPollMs);
    }
}

QStringList XDisplay::waitForWindows(qint64 pid, const QString& title, int count,
                                     int timeoutMs) const
{
    return waitForWindowsWhere(
               pid, title, [count](const QStringList& w) { return w.size() >= count; }, timeoutMs)
        .value_or(QStringList());
}

bool XDisplay::activate(const QString& window) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window})
        .ok;
}

bool XDisplay::sendKeys(const QStringList& keys) const
{
    // A short delay between keys lets a menu or dialog opened by one key map before the next.
    return run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                           QStringLiteral("100")} +
                   keys)
        .ok;
}

bool XDisplay::typeText(const QString& text) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text})
        .ok;
}

QRect XDisplay::clientGeometry(const QString& window) const
{
    // "Absolute upper-left X:  179" and the like; the position in root coordinates.
    const ToolResult info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    if (!info.ok)
        return {};
    const auto field = [&](const QString& name) {
        for (const QString& line : info.output.split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(name))
                return trimmed.mid(name.size()).trimmed().toInt();
        }
        return 0;
    };
    return {field(QStringLiteral("Absolute upper-left X:")),
            field(QStringLiteral("Absolute upper-left Y:")), field(QStringLiteral("Width:")),
            field(QStringLiteral("Height:"))};
}

QRect XDisplay::frameGeometry(const QString& window) const
{
    const QRect client = clientGeometry(window);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", set by the window manager.
    const ToolResult extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                             QStringLiteral("_NET_FRAME_EXTENTS")});
    const qsizetype eq = extents.output.indexOf(u'=');
    if (client.isNull() || !extents.ok || eq < 0)
        return {};
    const QStringList parts = extents.output.mid(eq + 1).split(u',');
    if (parts.size() != 4)
        return {};
    const int left = parts[0].trimmed().toInt();
    const int right = parts[1].trimmed().toInt();
    const int top = parts[2].trimmed().toInt();
    const int bottom = parts[3].trimmed().toInt();
    return client.adjusted(-left, -top, right, bottom);
}

bool XDisplay::screenshot(const QString& pngPath) const
{
    return run(QStringLiteral("import"),
               {QStringLiteral("-window"), QStringLiteral("root"), pngPath})
        .ok;
}

} // namespace sleevium::test
