// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CoverGeometryTable.h"
#include "settings/WriteTarget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sleevium {

// sleevium.slv in the data folder: 104 lines, cover 1 block then cover 2 block, per
// table index sizes before positions.
class SettingsFile {
public:
    static constexpr int kLineCount = 104;

    explicit SettingsFile(QString dataFolder);

    static QString fileName();
    QString path() const;

    // Fills entries in file order; a missing file (or a folder of that name) leaves the
    // table as it is and returns false. A number written with another locale's decimal
    // separator is turned into the user's form, its separator alone replaced, so a file keeps
    // its meaning when the user's locale changes; every other line is stored as read.
    bool read(CoverGeometryTable& table, QChar userSeparator) const;

    // Replaces the file as a whole: the old content or the new one, never a mix. Only a
    // regular file (or a link to one, which stays) is replaced; see refusalToReplace.
    SettingsWriteResult write(const CoverGeometryTable& table, QChar decimalSeparator) const;

    // The save writes a temporary file beside the file and renames it over it; a kill in
    // between leaves it behind. Its name is this prefix and eight lower-case hex digits, a
    // form no user's file has.
    static QString temporaryPrefix();
    static bool isTemporaryName(const QString& fileName);
    // Removes the regular files of that form from the data folder (never a folder or a
    // link); only while no other copy of the program can be saving. Returns how many.
    int removeLeftovers() const;

    // The byte forms behind read and write.
    static void parse(QByteArrayView bytes, CoverGeometryTable& table, QChar userSeparator);
    static QByteArray serialize(const CoverGeometryTable& table, QChar decimalSeparator);

private:
    QString m_dataFolder;
};

} // namespace sleevium
