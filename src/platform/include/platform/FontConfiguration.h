// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sleevium::platform {

// Loads the system's font configuration ahead of the first font Qt needs, where Qt keeps it
// outside itself (fontconfig): reading it takes milliseconds, and any thread may do it, even
// before QApplication exists. Qt's first font then only finds it loaded. Nothing elsewhere.
void loadFontConfiguration();

} // namespace sleevium::platform
