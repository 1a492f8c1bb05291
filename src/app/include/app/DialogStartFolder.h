// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace sleevium {

// Where the open dialog starts in a run while no file was chosen yet: the folder stored at
// the last close ("Path"), so the user goes on where they left off. A stored folder that is
// gone (an unplugged stick, a removed folder) or no absolute path gives the documents folder;
// nothing stored, or no documents folder either, gives the working directory.
QString dialogStartFolder(const std::optional<QString>& stored, const QString& documents,
                          const QString& workingDirectory);

} // namespace sleevium
