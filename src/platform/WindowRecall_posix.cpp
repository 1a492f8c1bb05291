// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowRecall.h"

#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace sleevium {

// The socket is open to this user alone; the peer's own credentials say so once more.
bool WindowRecall::peerIsThisUser(QLocalSocket& socket)
{
    const int fd = int(socket.socketDescriptor());
    if (fd < 0)
        return false;
#ifdef SO_PEERCRED
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#endif
}

// The window manager or compositor decides whether the window may take the focus.
void WindowRecall::letTheRunningCopyComeForward() {}

} // namespace sleevium
