// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSupport.h"

extern "C" const sleevium::PrintSupport* SLEEVIUM_PRINT_SUPPORT_ENTRY();

namespace sleevium {

// On Windows and macOS the module's code is linked into the program.
const PrintSupport* PrintSupport::get(QString*) { return SLEEVIUM_PRINT_SUPPORT_ENTRY(); }

} // namespace sleevium
