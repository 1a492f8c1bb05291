// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayLoss.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <cstring>

namespace sleevium {

namespace {

// The messages Qt's display plugins give just before they end the program (Qt 6.4: xcb's
// exit(1) and the Wayland plugin's _exit).
const char* const kLossMessages[] = {
    "The X11 connection broke",
    "The Wayland connection broke",
    "The Wayland connection experienced a fatal error",
};

std::function<void()>* watcher = nullptr;
QtMessageHandler previousHandler = nullptr;
bool fired = false;
thread_local bool inHandler = false;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (watcher && !fired && !inHandler && type != QtDebugMsg && type != QtInfoMsg &&
        QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread() &&
        DisplayLossWatch::isDisplayLoss(message.toUtf8().constData())) {
        fired = true;
        inHandler = true;
        (*watcher)();
        inHandler = false;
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
    previousHandler = qInstallMessageHandler(handler);
}

DisplayLossWatch::~DisplayLossWatch()
{
    qInstallMessageHandler(previousHandler);
    delete watcher;
    watcher = nullptr;
}

} // namespace sleevium
