// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SessionBus.h"

#include <QByteArray>
#include <QDBusConnection>

#include <sys/stat.h>
#include <unistd.h>

namespace sleevium::platform {

namespace {

// D-Bus looks for the session bus in this order: the environment, the user's bus socket in
// the runtime folder, then its helper, which it runs only for an X display.
bool userBusSocketThere()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    // The socket itself, owned by this user, as D-Bus takes it: a link to one does not count.
    struct stat status {};
    return ::lstat((runtime + "/bus").constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::getuid();
}

bool autoLaunchHelperInstalled()
{
    // D-Bus runs it from its own installation folder, else from the search path.
    if (::access("/usr/bin/dbus-launch", X_OK) == 0)
        return true;
    for (const QByteArray& folder : qgetenv("PATH").split(':')) {
        // An empty entry is the working folder, as for the shell.
        const QByteArray helper = (folder.isEmpty() ? QByteArray(".") : folder) + "/dbus-launch";
        if (::access(helper.constData(), X_OK) == 0)
            return true;
    }
    return false;
}

} // namespace

SessionBusRoute settleSessionBusRoute()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || userBusSocketThere())
        return SessionBusRoute::Named;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && autoLaunchHelperInstalled())
        return SessionBusRoute::AutoLaunched;
    // An address of no transport D-Bus knows: the connection fails at once, as it would have
    // once the helper was not found.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return SessionBusRoute::None;
}

// Qt keeps one session-bus connection for the process; the first call makes it.
void connectSessionBus() { QDBusConnection::sessionBus(); }

} // namespace sleevium::platform
