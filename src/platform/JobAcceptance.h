#pragma once

#include <QByteArray>
#include <QString>

namespace sleevium {

// Whether the print system took the job that Qt's print engine hands it when a document
// ends. Qt ignores that answer, so it is read back here: libcups keeps the last status of
// each thread, and the queue's list of jobs tells whether a job was really made. Construct
// it right before the painter ends, on the same thread.
class JobAcceptance {
public:
    // Notes the newest job of this user on the queue; the request also leaves a fresh
    // status behind, so an older failure of this thread is not taken for the job's.
    explicit JobAcceptance(const QString& queue);

    // After the hand-over: empty when the job was taken (or there was no queue to ask),
    // else what the print system said.
    QString refusal() const;

private:
    QByteArray m_queue;
    int m_newestBefore = 0;
};

} // namespace sleevium
