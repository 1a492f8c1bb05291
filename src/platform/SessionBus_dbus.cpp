#include "platform/SessionBus.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QFile>

#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sleevium::platform {

namespace {

// Where D-Bus finds the session's bus without starting one: the address it was given, or the
// user's bus socket in the runtime folder. Without either it would fork a helper to start a
// bus, and a fork while the window's thread allocates can leave the helper stuck on a lock
// taken in the middle of it (seen with AddressSanitizer's allocator): then the bridge
// connects on the window's thread as Qt does it, with nothing else running.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat info {};
    const QByteArray socket = runtime + "/bus";
    return ::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::getuid();
}

} // namespace

SessionBusConnection::SessionBusConnection()
{
    if (!sessionBusKnown())
        return;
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
