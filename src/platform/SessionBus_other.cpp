#include "platform/SessionBus.h"

namespace sleevium::platform {

// Accessibility here does not go through a session bus: nothing to connect.
void connectSessionBus() {}

} // namespace sleevium::platform
