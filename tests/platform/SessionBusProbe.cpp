// SPDX-License-Identifier: GPL-3.0-or-later
// Settles the session-bus route as the program does at start-up, then connects as Qt does, in
// a process of its own: the route may set the environment, and D-Bus reads it once a process.
//
//   session_bus_probe
//
// Prints "route Named|AutoLaunched|None", "address VALUE" ("-" where none is set),
// "connected yes|no" and "children N", the child processes that ended meanwhile.

#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> endedChildren{0};

void countChild(int) { endedChildren.fetch_add(1, std::memory_order_relaxed); }

const char* nameOf(sleevium::platform::SessionBusRoute route)
{
    switch (route) {
    case sleevium::platform::SessionBusRoute::Named:
        return "Named";
    case sleevium::platform::SessionBusRoute::AutoLaunched:
        return "AutoLaunched";
    case sleevium::platform::SessionBusRoute::None:
        return "None";
    }
    return "?";
}

} // namespace

int main()
{
    struct sigaction action {};
    action.sa_handler = countChild;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCHLD, &action, nullptr);

    const sleevium::platform::SessionBusRoute route = sleevium::platform::settleSessionBusRoute();
    std::printf("route %s\n", nameOf(route));
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    std::printf("address %s\n", address.isNull() ? "-" : address.constData());

    static char name[] = "session_bus_probe";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    QCoreApplication app(argc, argv);
    sleevium::platform::connectSessionBus();
    std::printf("connected %s\n", QDBusConnection::sessionBus().isConnected() ? "yes" : "no");
    std::printf("children %d\n", endedChildren.load());
    return 0;
}
