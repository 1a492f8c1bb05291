// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayLoss.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstring>

namespace sleevium {

namespace {

// The messages Qt's display plugins give just before they end the program (Qt 6.4: xcb's
// exit(1) on the window's thread; the Wayland plugin's exit from its event thread, while the
// window's thread may find the broken connection too).
const char* const kLossMessages[] = {
    "The X11 connection broke",
    "The Wayland connection broke",
    "The Wayland connection experienced a fatal error",
};

// How long another thread that is about to end the program waits for the save.
constexpr int kSaveWaitMs = 10000;

std::function<void()>* watcher = nullptr;
QtMessageHandler previousHandler = nullptr;
std::atomic<bool> fired{false};
std::atomic<bool> done{false};
QSemaphore saved;
thread_local bool inHandler = false;

bool onWindowThread()
{
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// On the window's thread: the callback once, then whoever waits for it may go on.
void runOnce()
{
    if (!fired.exchange(true) && watcher) {
        inHandler = true;
        (*watcher)();
        inHandler = false;
    }
    done = true;
    saved.release();
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (watcher && !inHandler && type != QtDebugMsg && type != QtInfoMsg &&
        QCoreApplication::instance() &&
        DisplayLossWatch::isDisplayLoss(message.toUtf8().constData())) {
        if (onWindowThread()) {
            runOnce();
        } else if (!done) {
            // Also while the window's thread is saving already: until it is done.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &runOnce, Qt::QueuedConnection);
            saved.tryAcquire(1, kSaveWaitMs);
        }
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool DisplayLossWatch::isDisplayLoss(const char* message)
{
    for (const char* start : kLossMessages) {
        if (std::strncmp(message, start, std::strlen(start)) == 0)
            return true;
    }
    return false;
}

DisplayLossWatch::DisplayLossWatch(std::function<void()> beforeTheEnd)
{
    watcher = new std::function<void()>(std::move(beforeTheEnd));
    fired = false;
    done = false;
    previousHandler = qInstallMessageHandler(handler);
}

DisplayLossWatch::~DisplayLossWatch()
{
    qInstallMessageHandler(previousHandler);
    delete watcher;
    watcher = nullptr;
}

} // namespace sleevium
