// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowRecall.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <optional>

namespace sleevium {

namespace {

const QByteArray kRequestLine = "sleevium recall 1\n";
const QByteArray kTokenKey = "token ";
const QByteArray kEndLine = "end\n";
// A request is under a kilobyte; a peer may take this long to send it.
constexpr qsizetype kMaxRequestBytes = 1024;
constexpr int kRequestWaitMs = 2000;
// How long a later start waits for the running copy to take its request.
constexpr int kRecallWaitMs = 2000;

// What one connection has sent so far; goes with its socket.
class RequestBytes : public QObject {
public:
    using QObject::QObject;
    QByteArray bytes;
};

bool isPrintableToken(const QByteArray& token)
{
    if (token.isEmpty() || token.size() > WindowRecall::kMaxTokenBytes)
        return false;
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

} // namespace

WindowRecall::WindowRecall(QObject* parent)
    : QObject(parent)
{
}

WindowRecall::~WindowRecall() = default;

QByteArray WindowRecall::request(const QByteArray& activationToken)
{
    QByteArray bytes = kRequestLine;
    if (isPrintableToken(activationToken))
        bytes += kTokenKey + activationToken + '\n';
    return bytes + kEndLine;
}

std::optional<QByteArray> WindowRecall::tokenOfRequest(const QByteArray& bytes)
{
    if (!bytes.startsWith(kRequestLine) || !bytes.endsWith(kEndLine))
        return std::nullopt;
    const QByteArray middle =
        bytes.mid(kRequestLine.size(), bytes.size() - kRequestLine.size() - kEndLine.size());
    if (middle.isEmpty())
        return QByteArray();
    if (!middle.startsWith(kTokenKey) || !middle.endsWith('\n'))
        return std::nullopt;
    const QByteArray token = middle.mid(kTokenKey.size()).chopped(1);
    if (!isPrintableToken(token))
        return std::nullopt;
    return token;
}

bool WindowRecall::listen(const QString& address)
{
    if (address.isEmpty() || m_server)
        return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the copy that holds the lock listens: a socket there is a dead copy's.
    QLocalServer::removeServer(address);
    if (!server->listen(address)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &WindowRecall::takeConnection);
    return true;
}

void WindowRecall::takeConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* received = new RequestBytes(socket);
        const auto done = [socket] {
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        };
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, done] {
            QByteArray& bytes = received->bytes;
            bytes += socket->read(kMaxRequestBytes + 1 - bytes.size());
            if (bytes.size() > kMaxRequestBytes)
                return done();
            if (!bytes.endsWith(kEndLine))
                return;
            const std::optional<QByteArray> token = tokenOfRequest(bytes);
            done();
            if (token)
                emit recalled(*token);
        });
        // A peer that sends nothing, or not all of it, is dropped.
        QTimer::singleShot(kRequestWaitMs, socket, done);
    }
}

bool WindowRecall::recall(const QString& address, const QByteArray& activationToken)
{
    if (address.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(kRecallWaitMs))
        return false;
    letTheRunningCopyComeForward();
    socket.write(request(activationToken));
    if (!socket.waitForBytesWritten(kRecallWaitMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kRecallWaitMs);
    return true;
}

} // namespace sleevium
