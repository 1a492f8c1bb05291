// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <mutex>

namespace sleevium {

struct WindowWait::Shared {
    std::mutex mutex;
    QObject* target = nullptr;
};

// Lives on the window's thread; wakes are delivered to it as queued calls, which Qt drops
// once it is gone.
class WindowWait::Target : public QObject {
public:
    void wake()
    {
        woken = true;
        if (loop)
            loop->quit();
    }
    bool woken = false;
    QEventLoop* loop = nullptr;
};

// Holds back the user's input to every window but a modal dialog shown meanwhile.
class WindowWait::InputHold : public QObject {
public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isInput(event->type()))
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return true;
        if (auto* widget = qobject_cast<QWidget*>(receiver))
            return widget != modal && !modal->isAncestorOf(widget);
        if (auto* window = qobject_cast<QWindow*>(receiver))
            return window != modal->windowHandle();
        return true;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
        }
    }
};

WindowWait::WindowWait()
    : m_shared(std::make_shared<Shared>())
    , m_target(new Target)
{
    m_shared->target = m_target;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_hold = std::make_unique<InputHold>();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
}

WindowWait::~WindowWait()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->target = nullptr;
    }
    delete m_target;
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
}

std::function<void()> WindowWait::waker() const
{
    return [shared = m_shared] {
        const std::lock_guard lock(shared->mutex);
        if (auto* target = static_cast<Target*>(shared->target))
            QMetaObject::invokeMethod(
                target, [target] { target->wake(); }, Qt::QueuedConnection);
    };
}

WindowWait::Outcome WindowWait::wait(QDeadlineTimer deadline)
{
    if (!m_target->woken) {
        QEventLoop loop;
        QTimer timer;
        if (!deadline.isForever()) {
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(std::max<qint64>(deadline.remainingTime(), 0));
        }
        m_target->loop = &loop;
        loop.exec();
        m_target->loop = nullptr;
    }
    if (m_target->woken) {
        m_target->woken = false;
        return Outcome::Woken;
    }
    return deadline.hasExpired() ? Outcome::TimedOut : Outcome::Ending;
}

WindowWait::CursorPause::CursorPause(WindowWait& wait)
    : m_shown(wait.m_cursor)
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

WindowWait::CursorPause::~CursorPause()
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace sleevium
