// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace sleevium {

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the user-interface thread: the signal
// handler only writes a byte to a pipe, a socket notifier reads it in the event loop.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // The system asked the program to end.
    void terminationRequested();

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace sleevium
