// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sleevium::platform {

// How this process can reach the desktop session's message bus.
enum class SessionBusRoute {
    // The environment names the bus, or the user's own bus socket is there.
    Named,
    // Only D-Bus's helper (dbus-launch, for the X display) can find or start one.
    AutoLaunched,
    // No bus can be had.
    None,
};

// Decides the route before anything uses the bus. Where there is none, says so to D-Bus
// through this process's environment (the program starts no other programs): D-Bus would
// otherwise fork the whole process, while the window is built, only to find that its helper
// is not installed. Before any other thread runs, since it may set the environment.
SessionBusRoute settleSessionBusRoute();

// Connects the process to the desktop session's message bus ahead of Qt's first use of it,
// which is on the window's thread while the window is built (a menu bar asks whether the
// desktop shows menus itself, the accessibility bridge asks for a screen reader) and waits
// for the connection: a millisecond or more, and where D-Bus must try its helper, it forks.
// Qt's first use then finds it made, or already failed. Any thread, once QCoreApplication
// exists. Nothing where Qt uses no session bus.
void connectSessionBus();

} // namespace sleevium::platform
