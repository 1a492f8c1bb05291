// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SessionBus.h"

namespace sleevium::platform {

// Qt's platform parts here use no session bus.
SessionBusRoute settleSessionBusRoute() { return SessionBusRoute::None; }

void connectSessionBus() {}

} // namespace sleevium::platform
