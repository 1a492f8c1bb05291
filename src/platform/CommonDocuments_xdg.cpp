// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDocuments.h"

#include <QStandardPaths>

namespace sleevium {

QString commonDocumentsFolder()
{
    // XDG_DOCUMENTS_DIR from user-dirs.dirs, else $HOME/Documents; it may not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace sleevium
