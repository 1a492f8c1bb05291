// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <thread>

namespace sleevium {

// Whether the print system took the job that Qt's print engine hands it when a document
// ends. Qt ignores that answer, so it is read back here: libcups keeps the last status of
// each thread, and the queue's list of jobs tells whether a job was really made. Construct it
// before the page is drawn, on the thread that ends the painter.
class JobAcceptance {
public:
    // Notes the newest job of this user on the queue, on a thread of its own while the page
    // is drawn: with a long job history the scheduler takes milliseconds to list them.
    explicit JobAcceptance(const QString& queue);
    ~JobAcceptance();

    JobAcceptance(const JobAcceptance&) = delete;
    JobAcceptance& operator=(const JobAcceptance&) = delete;

    // Right before the painter ends: waits until the newest job is noted, so that the job
    // about to be handed over is not taken for an older one.
    void handOverStarts();

    // After the hand-over: empty when the job was taken (or there was no queue to ask),
    // else what the print system said.
    QString refusal() const;

private:
    QByteArray m_queue;
    int m_newestBefore = 0;
    std::thread m_noting;
};

} // namespace sleevium
