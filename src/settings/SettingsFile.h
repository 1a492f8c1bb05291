#pragma once

#include "WriteTarget.h"
#include "cover/CoverGeometryTable.h"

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
    // table as it is and returns false.
    bool read(CoverGeometryTable& table) const;

    // Replaces the file as a whole: the old content or the new one, never a mix. Only a
    // regular file (or a link to one, which stays) is replaced; see refusalToReplace.
    SettingsWriteResult write(const CoverGeometryTable& table, QChar decimalSeparator) const;

    // The byte forms behind read and write.
    static void parse(QByteArrayView bytes, CoverGeometryTable& table);
    static QByteArray serialize(const CoverGeometryTable& table, QChar decimalSeparator);

private:
    QString dataFolder_;
};

} // namespace sleevium
