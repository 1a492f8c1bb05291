// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"

#include <QMetaObject>

#include <mutex>

#include <windows.h>

namespace sleevium {

namespace {

std::mutex instanceMutex;
TerminationSignals* instance = nullptr;
// Set once the program is done with its end: a console close may end the process then.
HANDLE ended = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    {
        const std::lock_guard lock(instanceMutex);
        if (!instance)
            return FALSE;
        TerminationSignals* target = instance;
        QMetaObject::invokeMethod(
            target, [target] { emit target->terminationRequested(); }, Qt::QueuedConnection);
    }
    // After a close the system ends the process as soon as this returns (or after a few
    // seconds): not before the save is done.
    if (event == CTRL_CLOSE_EVENT)
        WaitForSingleObject(ended, INFINITE);
    return TRUE;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    const std::lock_guard lock(instanceMutex);
    if (instance)
        return;
    ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ended)
        return;
    if (!SetConsoleCtrlHandler(onConsoleEvent, TRUE)) {
        CloseHandle(ended);
        ended = nullptr;
        return;
    }
    instance = this;
    m_active = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_active)
        return;
    {
        const std::lock_guard lock(instanceMutex);
        instance = nullptr;
    }
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    // The handle stays open: a handler still waiting on it returns now, and the process ends.
    SetEvent(ended);
}

} // namespace sleevium
