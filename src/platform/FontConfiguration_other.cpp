// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FontConfiguration.h"

namespace sleevium::platform {

// Qt reads this system's fonts through the system itself: nothing to load ahead.
void loadFontConfiguration() {}

} // namespace sleevium::platform
