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

    // The file as it is on disk, as far as reading it tells: compared with the state at the
    // start, it says whether something else changed the file meanwhile.
    struct DiskState {
        enum class Kind { Missing, Read, NotRead };
        Kind kind = Kind::Missing;
        // What was read (at most the first kReadLimit bytes) and the file's size then.
        QByteArray bytes;
        qint64 size = 0;
        friend bool operator==(const DiskState&, const DiskState&) = default;
    };
    static constexpr qint64 kReadLimit = 16 * 1024 * 1024;
    DiskState diskState() const;

    // Fills entries in file order; a missing file (or a folder of that name) leaves the
    // table as it is and returns false. A number written with another locale's decimal
    // separator is turned into the user's form, its separator alone replaced, so a file keeps
    // its meaning when the user's locale changes; every other line is stored as read. With
    // state given, what was read is kept there.
    bool read(CoverGeometryTable& table, QChar userSeparator, DiskState* state = nullptr) const;

    // Why nothing can be saved in the data folder (no file can be made in it), or empty when a
    // file can: a file of the save's temporary form is made and removed again.
    QString whyTheFolderCannotBeWritten() const;

    // Replaces the file as a whole: the old content or the new one, never a mix. Only a
    // regular file (or a link to one, which stays) is replaced; see refusalToReplace.
    SettingsWriteResult write(const CoverGeometryTable& table, QChar decimalSeparator) const;

    // The save writes a temporary file beside the file and renames it over it; a kill in
    // between leaves it behind. Its name is this prefix and eight lower-case hex digits, a
    // form no user's file has.
    static QString temporaryPrefix();
    // A new name of that form, random.
    static QString newTemporaryName();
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
