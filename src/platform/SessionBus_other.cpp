#include "platform/SessionBus.h"

namespace sleevium::platform {

// Qt's platform parts here use no session bus.
void connectSessionBus() {}

} // namespace sleevium::platform
