// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium {

// The folder the data folder goes into: on Windows the all-users documents folder as the
// shell reports it, elsewhere the user's documents folder of the XDG user directories.
// Empty when the platform gives none.
QString commonDocumentsFolder();

} // namespace sleevium
