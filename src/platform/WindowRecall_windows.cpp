// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowRecall.h"

#include <QLocalSocket>

#include <windows.h>

namespace sleevium {

// The pipe is open to this user alone (Qt's UserAccessOption); the peer is not asked again.
bool WindowRecall::peerIsThisUser(QLocalSocket&) { return true; }

// Windows lets a program take the foreground only when the one that has it allows it: this
// start has it, having just been started by the user.
void WindowRecall::letTheRunningCopyComeForward() { AllowSetForegroundWindow(ASFW_ANY); }

} // namespace sleevium
