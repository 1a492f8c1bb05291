// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <memory>

namespace sleevium::test {

// Ends a helper process the harness started: politely first, then for sure.
inline void stopChild(std::unique_ptr<QProcess>& process, int waitMs = 10000)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(waitMs)) {
            process->kill();
            process->waitForFinished(waitMs);
        }
    }
    process.reset();
}

} // namespace sleevium::test
