// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium::test {

// The private root folder this test program runs in. HOME, the XDG folders and the
// runtime folder all lie below it, so nothing of the real user is read or written.
QString sandboxRoot();

// Where the built program and the source tree are (for black-box tests and fixtures).
QString programPath();
QString sourceDir();

} // namespace sleevium::test
