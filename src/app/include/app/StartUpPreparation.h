#pragma once

#include <thread>

namespace sleevium {

// Start-up work done on threads of their own while the window's thread does other work: the
// font configuration while QApplication connects to the display (the longest step before the
// window can be built), and once QApplication exists the session-bus connection, while the
// window builds its controls. Made before QApplication. Sanitized builds use no threads: Qt
// then does the same work itself when it first needs it.
class StartUpPreparation {
public:
    StartUpPreparation();
    ~StartUpPreparation();
    StartUpPreparation(const StartUpPreparation&) = delete;
    StartUpPreparation& operator=(const StartUpPreparation&) = delete;

    // Once QApplication exists.
    void prepareForWindow();
    // Waits for every thread; before QApplication ends, since they use Qt.
    void finish();

private:
    std::thread m_fonts;
    std::thread m_bus;
};

} // namespace sleevium
