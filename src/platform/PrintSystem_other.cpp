// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSystem.h"

namespace sleevium {

// Without CUPS the page goes through Qt's printer, which asks the system itself.

PrintSystemAnswer askPrintSystem(std::chrono::milliseconds) { return PrintSystemAnswer::Answering; }

QString queueStateMessage(const QString&, std::chrono::milliseconds) { return {}; }

bool printSystemTakesOwnJobs() { return false; }

void runOwnPdfJob(const RecordedPage&, const PrintedPage&, const JobTicket& ticket,
                  JobProgress& progress)
{
    progress.result = {PrintJobResult::Status::NotStarted, ticket.printer, {}, {}};
    progress.finished = true;
    if (progress.changed)
        progress.changed();
}

} // namespace sleevium
