// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace sleevium {

// Turns the system's requests to end the program into a Qt signal on the user-interface
// thread. On POSIX systems these are SIGTERM, SIGHUP and SIGINT (Ctrl+C in the terminal): the
// signal handler only writes a byte to a pipe, a socket notifier reads it in the event loop. On
// Windows they are the console's Ctrl+C, Ctrl+Break and close events, which the system hands to
// a thread of its own; a close ends the process once that thread returns, so the thread waits
// until the program has ended. (The end of the desktop session reaches the window itself on
// both.)
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // One instance per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be set up.
    bool isActive() const { return m_active; }

signals:
    // The system asked the program to end.
    void terminationRequested();

private:
    // POSIX systems: the pipe has a byte, the request is passed on.
    void readPipe();

    bool m_active = false;
};

} // namespace sleevium
