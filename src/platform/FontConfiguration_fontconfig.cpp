// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FontConfiguration.h"

#include <dlfcn.h>

namespace sleevium::platform {

// fontconfig keeps one configuration for the process and sets it up safely from any thread.
// Its library is already loaded as Qt's own dependency, so it is looked up rather than linked:
// without it there is nothing to load ahead.
void loadFontConfiguration()
{
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
}

} // namespace sleevium::platform
