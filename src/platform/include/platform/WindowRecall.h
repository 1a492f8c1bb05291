// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace sleevium {

// How a later start of the same user's brings the running copy's window back: the running
// copy listens on a local socket beside its single-copy lock (its address keyed by the settings
// file, open to this user alone), and a later start sends one short request there before it
// ends. Whatever else connects or sends something else is ignored.
class WindowRecall : public QObject {
    Q_OBJECT

public:
    explicit WindowRecall(QObject* parent = nullptr);
    ~WindowRecall() override;

    // In the copy that holds the lock: listens at the address; an earlier copy's socket left
    // there (killed, its lock gone to this copy) is removed first. False when it cannot listen.
    bool listen(const QString& address);

    // In a later start: asks the copy listening at the address to bring its window back, with
    // the launcher's activation token where there is one. False when nobody took the request.
    static bool recall(const QString& address, const QByteArray& activationToken);

    // The request as it travels; a token longer than kMaxTokenBytes or with other than
    // printable ASCII is not sent.
    static QByteArray request(const QByteArray& activationToken);
    // The token of a well-formed request (empty when it carried none); nothing for anything
    // else.
    static std::optional<QByteArray> tokenOfRequest(const QByteArray& bytes);
    static constexpr qsizetype kMaxTokenBytes = 512;

signals:
    // A later start asked for the window; the token is the launcher's or empty.
    void recalled(const QByteArray& activationToken);

private:
    void takeConnection();
    // Whether the process at the other end of the socket is this user's; defined per system.
    static bool peerIsThisUser(QLocalSocket& socket);
    // In a later start, before it asks: lets the running copy's window come to the front where
    // the system wants the starting program to allow that (Windows); defined per system.
    static void letTheRunningCopyComeForward();

    QLocalServer* m_server = nullptr;
};

} // namespace sleevium
