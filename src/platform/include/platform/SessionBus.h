#pragma once

namespace sleevium::platform {

// Connects the process to the desktop session's message bus ahead of Qt's first use of it,
// which is on the window's thread while the window is built (a menu bar asks whether the
// desktop shows menus itself, the accessibility bridge asks for a screen reader) and waits
// for the connection: a millisecond or more, and where no bus runs, D-Bus forks a helper to
// try to start one. Qt's first use then finds it made, or already failed. Any thread, once
// QCoreApplication exists. Nothing where Qt uses no session bus.
void connectSessionBus();

} // namespace sleevium::platform
