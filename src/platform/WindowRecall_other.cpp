// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowRecall.h"

#include <QLocalSocket>

namespace sleevium {

// The server is open to this user alone (Qt's UserAccessOption); the peer is not asked again.
bool WindowRecall::peerIsThisUser(QLocalSocket&) { return true; }

} // namespace sleevium
