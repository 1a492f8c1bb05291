#include "platform/SessionBus.h"

#include <QDBusConnection>

#include <system_error>

namespace sleevium::platform {

SessionBusConnection::SessionBusConnection()
{
    try {
        m_thread = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
        // The bridge connects it itself.
    }
}

SessionBusConnection::~SessionBusConnection()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace sleevium::platform
