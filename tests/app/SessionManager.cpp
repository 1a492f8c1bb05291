// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionManager.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <vector>

namespace sleevium::test {

namespace {

SessionManager* current = nullptr;

Status registerClient(SmsConn conn, SmPointer, char* previousId)
{
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    static char fallback[] = "1sleevium-test-client";
    SmsRegisterClientReply(conn, id ? id : fallback);
    std::free(id);
    // A client without a previous id gets a first local save at once.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    if (current)
        current->onRegistered(conn);
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    if (current)
        current->onSaveDone();
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    if (current)
        current->onClosed(conn);
    SmsCleanUp(conn);
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// Clients of this test run as the same user on the same machine: no cookies needed.
Bool acceptHost(char*) { return True; }

// The default handler exits the process when a client goes away.
void ignoreIoError(IceConn) {}

} // namespace

SessionManager::SessionManager() = default;

SessionManager::~SessionManager()
{
    if (m_iceConnection) {
        auto* conn = static_cast<IceConn>(m_iceConnection);
        IceSetShutdownNegotiation(conn, False);
        IceCloseConnection(conn);
    }
    if (m_listeners)
        IceFreeListenObjs(m_listenerCount, reinterpret_cast<IceListenObj*>(m_listeners));
    if (current == this)
        current = nullptr;
}

bool SessionManager::start()
{
    if (current) {
        m_error = QStringLiteral("one session manager per process");
        return false;
    }
    current = this;
    IceSetIOErrorHandler(ignoreIoError);
    // A write to a client that has gone must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    char error[256] = {};
    static bool initialised = false;
    if (!initialised &&
        !SmsInitialize("sleevium-test", "1", newClient, nullptr, acceptHost, sizeof error, error)) {
        m_error = QString::fromLocal8Bit(error);
        return false;
    }
    initialised = true;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&m_listenerCount, &listeners, sizeof error, error)) {
        m_error = QString::fromLocal8Bit(error);
        return false;
    }
    m_listeners = reinterpret_cast<void**>(listeners);
    QStringList local;
    for (int i = 0; i < m_listenerCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], acceptHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        const QString address = QString::fromLocal8Bit(id);
        std::free(id);
        if (address.startsWith(QStringLiteral("local/")) ||
            address.startsWith(QStringLiteral("unix/")))
            local << address;
    }
    if (local.isEmpty()) {
        m_error = QStringLiteral("no local ICE listener");
        return false;
    }
    m_address = local.join(u',');
    return true;
}

void SessionManager::onRegistered(void* client)
{
    m_client = client;
    m_registered = true;
}

void SessionManager::onSaveDone() { ++m_savesDone; }

void SessionManager::onClosed(void* client)
{
    if (client == m_client) {
        m_client = nullptr;
        m_gone = true;
    }
}

void SessionManager::processOnce(int timeoutMs)
{
    auto* listeners = reinterpret_cast<IceListenObj*>(m_listeners);
    std::vector<pollfd> fds;
    for (int i = 0; i < m_listenerCount; ++i)
        fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    if (m_iceConnection)
        fds.push_back({IceConnectionNumber(static_cast<IceConn>(m_iceConnection)), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return;
    for (int i = 0; i < m_listenerCount; ++i) {
        if (!(fds[std::size_t(i)].revents & POLLIN))
            continue;
        IceAcceptStatus status;
        IceConn conn = IceAcceptConnection(listeners[i], &status);
        if (!conn)
            continue;
        // The connection setup runs over a few messages.
        IceConnectStatus state;
        while ((state = IceConnectionStatus(conn)) == IceConnectPending) {
            if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
                break;
        }
        if (state == IceConnectAccepted)
            m_iceConnection = conn;
        else
            IceCloseConnection(conn);
    }
    if (m_iceConnection && (fds.back().revents & (POLLIN | POLLHUP | POLLERR))) {
        auto* conn = static_cast<IceConn>(m_iceConnection);
        if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
            IceSetShutdownNegotiation(conn, False);
            IceCloseConnection(conn);
            m_iceConnection = nullptr;
            m_client = nullptr;
            m_gone = true;
        }
    }
}

bool SessionManager::processUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        processOnce(int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    return true;
}

bool SessionManager::waitForClient(int timeoutMs)
{
    return processUntil([this] { return m_registered && m_savesDone >= 1; }, timeoutMs);
}

bool SessionManager::saveYourself(bool shutdown, int timeoutMs)
{
    if (!m_client)
        return false;
    const int before = m_savesDone;
    SmsSaveYourself(static_cast<SmsConn>(m_client), SmSaveBoth, shutdown ? True : False,
                    SmInteractStyleNone, False);
    return processUntil([this, before] { return m_savesDone > before || m_gone; }, timeoutMs);
}

void SessionManager::die()
{
    if (m_client)
        SmsDie(static_cast<SmsConn>(m_client));
}

bool SessionManager::waitForClientGone(int timeoutMs)
{
    return processUntil([this] { return m_gone; }, timeoutMs);
}

} // namespace sleevium::test
