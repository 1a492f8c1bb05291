#include "platform/SessionBus.h"

#include <QDBusConnection>

namespace sleevium::platform {

void connectSessionBus() { QDBusConnection::sessionBus(); }

} // namespace sleevium::platform
