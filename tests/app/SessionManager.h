// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace sleevium::test {

// A minimal X session manager (XSMP over ICE, through libSM) for one client: it registers
// the client, answers its requests and sends what a desktop sends at a checkpoint and at
// the end of a session. Listens on a local socket only as far as clients are told: the
// address handed out names the local transport. One per process.
class SessionManager {
public:
    SessionManager();
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    bool start();
    QString errorString() const { return m_error; }
    // The value for a client's SESSION_MANAGER.
    QString address() const { return m_address; }

    // Waits until a client has registered and answered the first save request every new
    // client gets.
    bool waitForClient(int timeoutMs = kWaitMs);

    // Asks the client to save (both its state and its data); a shutdown save is the one
    // that ends a session. Waits for its answer.
    bool saveYourself(bool shutdown, int timeoutMs = kWaitMs);
    // Tells the client to end, as the last step of a session's end.
    void die();
    // Waits until the client has gone.
    bool waitForClientGone(int timeoutMs = kWaitMs);

    int savesDone() const { return m_savesDone; }
    bool clientConnected() const { return m_client != nullptr; }

    static constexpr int kWaitMs = 30000;

    // Called from libSM's callbacks.
    void onRegistered(void* client);
    void onSaveDone();
    void onClosed(void* client);

private:
    bool processUntil(const std::function<bool()>& done, int timeoutMs);
    void processOnce(int timeoutMs);

    int m_listenerCount = 0;
    void** m_listeners = nullptr;
    void* m_iceConnection = nullptr;
    void* m_client = nullptr;
    bool m_registered = false;
    bool m_gone = false;
    int m_savesDone = 0;
    QString m_address;
    QString m_error;
};

} // namespace sleevium::test
