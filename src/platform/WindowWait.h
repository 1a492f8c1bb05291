// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace sleevium {

// The window's thread waiting for work on another thread: while it lives the window keeps
// running its events (it repaints, a close arrives, timers run) but the user's input to it is
// held back, and the busy cursor shows. A modal dialog opened meanwhile takes input as usual.
class WindowWait {
public:
    WindowWait();
    ~WindowWait();
    WindowWait(const WindowWait&) = delete;
    WindowWait& operator=(const WindowWait&) = delete;

    enum class Outcome { Woken, TimedOut, Ending };
    // Runs the window's events until wake() is called (since the last wait), the deadline
    // passes or the program is ending (its event loops told to quit).
    Outcome wait(QDeadlineTimer deadline = QDeadlineTimer::Forever);

    // What another thread calls to wake the wait; safe to call at any time, also after the
    // wait has gone.
    std::function<void()> waker() const;

    // The busy cursor taken away while a question is asked, and back afterwards.
    class CursorPause {
    public:
        explicit CursorPause(WindowWait& wait);
        ~CursorPause();
        CursorPause(const CursorPause&) = delete;
        CursorPause& operator=(const CursorPause&) = delete;

    private:
        bool m_shown;
    };

private:
    struct Shared;
    class Target;
    std::shared_ptr<Shared> m_shared;
    Target* m_target = nullptr;
    class InputHold;
    std::unique_ptr<InputHold> m_hold;
    bool m_cursor = false;
};

// Runs `work` on a thread of its own while the window's thread waits for it (see WindowWait)
// for at most `timeout`. Nothing when the time ran out or the program is ending: the thread
// then finishes on its own and its result is dropped, so `work` must own what it uses.
template <typename T>
std::optional<T> waitOffWindowThread(std::function<T()> work, std::chrono::milliseconds timeout)
{
    struct Result {
        std::optional<T> value;
        std::atomic<bool> done{false};
    };
    auto result = std::make_shared<Result>();
    WindowWait wait;
    const std::function<void()> wake = wait.waker();
    std::thread([result, work = std::move(work), wake] {
        result->value = work();
        result->done = true;
        wake();
    }).detach();
    const QDeadlineTimer deadline(timeout);
    while (!result->done) {
        if (wait.wait(deadline) != WindowWait::Outcome::Woken)
            break;
    }
    if (!result->done)
        return std::nullopt;
    return result->value;
}

} // namespace sleevium
