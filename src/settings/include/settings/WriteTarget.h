// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium {

// The outcome of writing a settings file or store: on failure the old content is untouched
// and the error says why.
struct SettingsWriteResult {
    bool ok = false;
    QString error;
};

// Whether a save may replace the file at path: yes (an empty text) when nothing is there yet
// or it is a regular file or a link to one, which the save writes through. Anything else (a
// device, a FIFO, a folder, a link that leads nowhere) the save would replace or create
// blindly; then the reason, for one line on stderr. With maxBytes, a larger file is refused
// too (its reader would take it whole).
QString refusalToReplace(const QString& path, qint64 maxBytes = -1);

} // namespace sleevium
