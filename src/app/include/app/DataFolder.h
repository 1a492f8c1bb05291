// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sleevium {

// The program's folder below the common documents folder, which holds the settings file.
struct DataFolder {
    // The folder's path; empty when there is no documents folder to put it in.
    QString path;
    // Why there is no usable folder, for one line on stderr; empty when all is well.
    QString problem;
    // The same for a sentence to the user ("it is not a folder"); empty when all is well.
    QString reason;

    static QString folderName() { return QStringLiteral("Sleevium"); }

    // Creates the folder when nothing of its name exists. A file of that name is left alone:
    // the path is kept, so the settings file is simply not found there.
    static DataFolder prepare(const QString& commonDocuments);

    // Makes the folder again, as start-up does, when nothing of its name exists any more (it was
    // removed or renamed while the program ran); why it cannot be made, or empty.
    static QString makeAgain(const QString& path);
};

} // namespace sleevium
