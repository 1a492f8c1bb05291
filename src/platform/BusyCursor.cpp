// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace sleevium {

BusyCursor::BusyCursor()
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
}

BusyCursor::~BusyCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace sleevium
