// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace sleevium {

// Qt ends the program at once when its connection to the display breaks (the X server ends,
// the X client is killed, the Wayland compositor goes): it says so in a warning and exits.
// While this object lives, that warning first runs beforeTheEnd, once, on the window's thread:
// the last moment to save what must not be lost. Nothing of the display may be used then. A
// warning from another thread, which ends the program from there, waits for it (a while).
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> beforeTheEnd);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

    // Whether a message of Qt's says that the display connection broke.
    static bool isDisplayLoss(const char* message);
};

} // namespace sleevium
