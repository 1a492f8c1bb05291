// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sleevium {

// Shows the busy cursor over the program's windows while it lives: a decode runs on the
// window's thread and the window answers no input meanwhile. Nothing off that thread or
// without a GUI application.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace sleevium
