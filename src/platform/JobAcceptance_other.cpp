// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobAcceptance.h"

namespace sleevium {

// Without CUPS there is no answer to read back: the job counts as taken.
JobAcceptance::JobAcceptance(const QString& queue)
    : m_queue(queue.toLocal8Bit())
{
}

JobAcceptance::~JobAcceptance() = default;

void JobAcceptance::handOverStarts() {}

QString JobAcceptance::refusal() const { return {}; }

} // namespace sleevium
