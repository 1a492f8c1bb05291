#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace sleevium {

BusyCursor::BusyCursor()
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
}

BusyCursor::~BusyCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace sleevium
