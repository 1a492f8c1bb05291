// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PictureReader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace sleevium {

namespace {

// What the load's own thread and the waiting window share; it outlives whichever ends last.
struct SharedLoad {
    std::atomic<qint64> blocksRead{0};
    std::atomic<bool> decoding{false};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    bool done = false;
    PictureLoadResult result;
    // Told when the load is done; cleared under the lock before it goes away.
    QObject* waiter = nullptr;
};

constexpr QEvent::Type kLoadDone = QEvent::User;

// Swallows the window's input while a load runs: clicks, keys, shortcuts and drops.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return m_window && belongsToWindow(watched);
        default:
            return false;
        }
    }

private:
    // A widget of the window, or a shortcut or action owned by one; the box is a window of
    // its own.
    bool belongsToWindow(QObject* object) const
    {
        while (object && !object->isWidgetType())
            object = object->parent();
        return object && static_cast<QWidget*>(object)->window() == m_window;
    }

    QPointer<QWidget> m_window;
};

} // namespace

// One load: its thread, the event loop that waits for it, the stall watch and the box.
class PictureReader::Wait : public QObject {
public:
    Wait(QWidget* window, int stallMs)
        : m_window(window)
        , m_stallMs(std::max(stallMs, 1))
        , m_shared(std::make_shared<SharedLoad>())
    {
        m_shared->waiter = this;
    }

    ~Wait() override
    {
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->waiter = nullptr;
        }
        // A load still running is told to stop; its thread ends when the file system answers.
        m_shared->stop = true;
        delete m_box;
    }

    PictureLoadResult run(const QString& path, const Loader& loader)
    {
        m_path = path;
        std::thread([shared = m_shared, path, loader] {
            PictureLoadWatch watch;
            watch.progressed = [&shared](qint64) { ++shared->blocksRead; };
            watch.decoding = [&shared] { shared->decoding = true; };
            watch.stopped = [&shared] { return shared->stop.load(); };
            PictureLoadResult result = loader ? loader(path, watch) : loadPictureFile(path, watch);
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            shared->done = true;
            if (shared->waiter)
                QCoreApplication::postEvent(shared->waiter, new QEvent(kLoadDone));
        }).detach();

        if (!isDone()) {
            const InputHold hold(m_window);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_cursorShown = true;
            m_sinceProgress.start();
            const int timer = startTimer(std::max(m_stallMs / 4, 10));
            m_loop.exec();
            killTimer(timer);
            if (m_cursorShown)
                QGuiApplication::restoreOverrideCursor();
        }
        // Also when the program's end quit every event loop.
        const std::lock_guard lock(m_shared->mutex);
        if (m_stopped || !m_shared->done)
            return {std::nullopt, {}, true};
        return std::move(m_shared->result);
    }

    // Ends the wait at once, the load left to itself.
    void stop()
    {
        m_stopped = true;
        m_shared->stop = true;
        closeBox();
        m_loop.quit();
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != kLoadDone)
            return;
        closeBox();
        m_loop.quit();
    }

    void timerEvent(QTimerEvent*) override
    {
        const qint64 blocks = m_shared->blocksRead;
        if (blocks != m_seenBlocks || m_shared->decoding) {
            m_seenBlocks = blocks;
            m_sinceProgress.restart();
            return;
        }
        if (!m_box && m_sinceProgress.elapsed() >= m_stallMs)
            showBox();
    }

private:
    bool isDone() const
    {
        const std::lock_guard lock(m_shared->mutex);
        return m_shared->done;
    }

    void showBox()
    {
        // The box is there to be answered: the arrow over it, not the busy cursor.
        if (m_cursorShown) {
            QGuiApplication::restoreOverrideCursor();
            m_cursorShown = false;
        }
        m_box = new QMessageBox(QMessageBox::Information, QGuiApplication::applicationDisplayName(),
                                stallText(m_path), QMessageBox::Cancel, m_window);
        m_box->setObjectName(QStringLiteral("stalledReadBox"));
        m_box->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
        connect(m_box, &QDialog::finished, this, [this] {
            if (m_closingBox)
                return;
            stop();
        });
        m_box->open();
    }

    void closeBox()
    {
        if (!m_box)
            return;
        m_closingBox = true;
        m_box->done(QDialog::Accepted);
        m_box->deleteLater();
        m_box = nullptr;
    }

    QPointer<QWidget> m_window;
    int m_stallMs;
    std::shared_ptr<SharedLoad> m_shared;
    QString m_path;
    QEventLoop m_loop;
    QElapsedTimer m_sinceProgress;
    qint64 m_seenBlocks = 0;
    QMessageBox* m_box = nullptr;
    bool m_closingBox = false;
    bool m_cursorShown = false;
    bool m_stopped = false;
};

PictureReader::PictureReader(QWidget* window, Loader loader)
    : m_window(window)
    , m_loader(std::move(loader))
{
}

PictureReader::~PictureReader() { abandon(); }

PictureLoadResult PictureReader::load(const QString& path)
{
    if (m_wait)
        return {std::nullopt, {}, true};
    Wait wait(m_window, m_stallMs);
    m_wait = &wait;
    PictureLoadResult result = wait.run(path, m_loader);
    m_wait = nullptr;
    return result;
}

void PictureReader::abandon()
{
    if (m_wait)
        m_wait->stop();
}

QString PictureReader::stallText(const QString& path)
{
    return QCoreApplication::translate(
               "PictureReader", "The picture \"%1\" is still being read: its file system has sent "
                                "nothing for a while. Cancel stops waiting; the cover keeps its "
                                "picture.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace sleevium
