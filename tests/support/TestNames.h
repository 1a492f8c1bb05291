// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names and texts the tests share, written out once.

#include <QString>

#include <cctype>
#include <ostream>
#include <string>

// GoogleTest prints a QString that fails a check as its text, not as its bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace sleevium::test {

// The main window's title and every message box's caption.
inline const QString kTitle = QStringLiteral("Sleevium 8.31");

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
