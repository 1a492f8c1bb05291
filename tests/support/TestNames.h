// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cctype>
#include <string>

namespace sleevium::test {

// A table row's description as a GoogleTest name: its letters and digits only.
inline std::string testNameOf(const char* description)
{
    std::string name;
    for (const char* c = description; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

} // namespace sleevium::test
