// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

class QFont;

namespace sleevium {

// Start-up work done on threads of their own while the window's thread does other work: the
// font configuration while QApplication connects to the display (the longest step before the
// window can be built), once QApplication exists the session-bus connection, while the
// window builds its controls, and once the window is shown the font of its first paint, while
// the window manager frames it. Made before QApplication. Sanitized builds use no threads:
// Qt then does the same work itself when it first needs it.
class StartUpPreparation {
public:
    StartUpPreparation();
    ~StartUpPreparation();
    StartUpPreparation(const StartUpPreparation&) = delete;
    StartUpPreparation& operator=(const StartUpPreparation&) = delete;

    // Once QApplication exists.
    void prepareForWindow();
    // Once the window is shown: Qt's search for the fonts that stand in for a family that is
    // not installed is made once for the whole program; made here for the font that `font`
    // returns (called on that thread), the window's first paint finds it made.
    void prepareFirstPaint(QFont (*font)());
    // Waits for every thread; before QApplication ends, since they use Qt.
    void finish();

private:
    std::thread m_fonts;
    std::thread m_bus;
    std::thread m_firstPaint;
};

} // namespace sleevium
