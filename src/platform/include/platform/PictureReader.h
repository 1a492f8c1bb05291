// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PictureLoader.h"

#include <QString>
#include <functional>

class QWidget;

namespace sleevium {

// Loads picture files off the window's thread, so that no file system can hold up the window:
// while a load runs the window repaints but takes no input, the busy cursor shows, and a read
// that makes no progress for the stall time brings a box with Cancel. A load ended by Cancel
// or by abandon() leaves its thread behind, waiting on the file system alone: nothing of the
// program's is touched by it once load() has returned.
class PictureReader {
public:
    // The load as it runs on its own thread; loadPictureFile unless a test gives another.
    using Loader = std::function<PictureLoadResult(const QString& path, const PictureLoadWatch&)>;

    static constexpr int kDefaultStallMs = 4000;

    // window: the one whose input waits while a load runs and over which the box shows.
    explicit PictureReader(QWidget* window, Loader loader = {});
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // How long a read may make no progress before the box comes.
    void setStallMs(int milliseconds) { m_stallMs = milliseconds; }
    int stallMs() const { return m_stallMs; }

    // Loads the file and returns once it is loaded or refused, or once the load was stopped
    // (Cancel, abandon(); then stopped is set). Events are handled meanwhile; a second load
    // asked for while one runs is stopped at once.
    PictureLoadResult load(const QString& path);
    bool isLoading() const { return m_wait != nullptr; }
    // Ends the load in progress at once, if any: its load() returns stopped.
    void abandon();

    // The box's text while the file named path has sent nothing for the stall time.
    static QString stallText(const QString& path);

private:
    class Wait;
    QWidget* m_window;
    Loader m_loader;
    int m_stallMs = kDefaultStallMs;
    Wait* m_wait = nullptr;
};

} // namespace sleevium
