#include "platform/SessionBus.h"

#include <QDBusConnection>

namespace sleevium::platform {

// Qt keeps one session-bus connection for the process; the first call makes it.
void connectSessionBus() { QDBusConnection::sessionBus(); }

} // namespace sleevium::platform
