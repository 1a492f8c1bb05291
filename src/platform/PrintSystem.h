// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintService.h"
#include "platform/PrintableArea.h"
#include "platform/RecordedPage.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

namespace sleevium {

// The print system's side of printing, for the print service. Every function here may wait
// on the print system: call them off the window's thread. Per system in PrintSystem_cups.cpp
// and PrintSystem_other.cpp.

enum class PrintSystemAnswer { Answering, NotRunning, NotAnswering };

// Whether the print system answers a question within `timeout`.
PrintSystemAnswer askPrintSystem(std::chrono::milliseconds timeout);

// What a queue says about its state (its printer-state-message, such as the reason it gave
// for refusing jobs); empty when it says nothing or cannot be asked within `timeout`.
QString queueStateMessage(const QString& queue, std::chrono::milliseconds timeout);

// Whether the program writes its own PDF into the print system here; where it does not, the
// page goes through Qt's printer.
bool printSystemTakesOwnJobs();

// One job: the queue ("queue" or "queue/instance"), its title and the options chosen for it
// in the order Qt's own print engine sends them.
struct JobTicket {
    QString printer;
    QString title;
    QList<QPair<QByteArray, QByteArray>> options;
};

// A job's state, shared by the thread that writes it and the window's thread that waits.
struct JobProgress {
    std::chrono::milliseconds answerTimeout{0};
    std::chrono::milliseconds stallTimeout{0};
    // Called from the job's thread when it finishes or stalls; wakes the waiting thread.
    std::function<void()> changed;

    // Set by the waiting thread: withdraw what was not sent.
    std::atomic<bool> cancelled{false};
    // Set by the waiting thread once nobody waits for the job any more (the program ends):
    // the job's thread gives up every wait, the withdrawal's too.
    std::atomic<bool> abandoned{false};
    // Set by the job's thread when nothing moved for the stall time-out; cleared by the
    // waiting thread when the user chose to keep waiting.
    std::atomic<bool> stalled{false};
    // Milliseconds of the steady clock when the print system last took something.
    std::atomic<qint64> lastProgressMs{0};
    // Set last by the job's thread, after `result`.
    std::atomic<bool> finished{false};
    PrintJobResult result;
};

// Writes the page as the program's own PDF into the print system and says what became of it
// in progress.result; runs on the job's own thread until the job is sent, refused or
// withdrawn.
void runOwnPdfJob(const RecordedPage& page, const PrintedPage& printed, const JobTicket& ticket,
                  JobProgress& progress);

// Milliseconds of the steady clock, for the job's progress.
qint64 steadyMs();

} // namespace sleevium
