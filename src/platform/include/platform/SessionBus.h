#pragma once

namespace sleevium::platform {

// Connects the desktop session's message bus (D-Bus) where Qt's accessibility bridge uses it.
// The bridge asks for it on the window's thread when the first control gets its caption and
// waits for the connection: about 2 ms, and as long where no bus runs and D-Bus tries to start
// one. Made on another thread while the window is built, it is made once for the process, and
// the bridge finds it made. Only once QApplication exists; nothing elsewhere.
void connectSessionBus();

} // namespace sleevium::platform
