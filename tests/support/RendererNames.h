// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test names say which renderer they print with.

#include "platform/PrintService.h"

#include <ostream>
#include <string>

namespace sleevium::test {

inline std::string rendererName(PrintService::Renderer renderer)
{
    return renderer == PrintService::Renderer::OwnPdf ? "OwnPdf" : "QtPrinter";
}

} // namespace sleevium::test

namespace sleevium {

// Found by argument lookup.
inline void PrintTo(PrintService::Renderer renderer, std::ostream* os)
{
    *os << test::rendererName(renderer);
}

} // namespace sleevium
