#include "platform/SessionBus.h"

namespace sleevium::platform {

// Accessibility here does not go through a session bus: nothing to connect.
SessionBusConnection::SessionBusConnection() = default;
SessionBusConnection::~SessionBusConnection() = default;

} // namespace sleevium::platform
