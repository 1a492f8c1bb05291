// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium {

// The program's folder below the common documents folder, which holds the settings file.
struct DataFolder {
    // The folder's path; empty when there is none to be had.
    QString path;
    // Why there is no usable folder, for one line on stderr; empty when all is well.
    QString problem;

    static QString folderName() { return QStringLiteral("Sleevium"); }

    // Creates the folder when nothing of its name exists. A file of that name is left alone:
    // the path is kept, so the settings file is simply not found there.
    static DataFolder prepare(const QString& commonDocuments);
};

} // namespace sleevium
