// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"

namespace sleevium {

// No termination signals to catch here: the system ends the program through its window.
TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readPipe() {}

} // namespace sleevium
