#pragma once

#include <thread>

namespace sleevium::platform {

// Connects the desktop session's message bus (D-Bus) ahead, on a thread of its own, where
// Qt's accessibility bridge uses it. The bridge asks for the bus on the window's thread when
// the first control gets its caption and waits for the connection. Made while the window is
// built, it is made once for the process and the bridge finds it made. Only for a bus that
// runs already, not for one D-Bus would try to start. Made once QApplication exists, and gone
// before it: the destructor waits for the thread. Nothing where no bridge uses D-Bus.
class SessionBusConnection {
public:
    SessionBusConnection();
    ~SessionBusConnection();
    SessionBusConnection(const SessionBusConnection&) = delete;
    SessionBusConnection& operator=(const SessionBusConnection&) = delete;

private:
    std::thread m_thread;
};

} // namespace sleevium::platform
