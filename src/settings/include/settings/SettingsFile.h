#pragma once

#include "model/CoverGeometryTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sleevium {

// The outcome of writing the settings file: on failure the old file is untouched and
// the error says why.
struct SettingsWriteResult {
    bool ok = false;
    QString error;
};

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

    // Replaces the file as a whole: the old content or the new one, never a mix.
    SettingsWriteResult write(const CoverGeometryTable& table, QChar decimalSeparator) const;

    // The byte forms behind read and write.
    static void parse(QByteArrayView bytes, CoverGeometryTable& table, QChar userSeparator);
    static QByteArray serialize(const CoverGeometryTable& table, QChar decimalSeparator);

private:
    QString m_dataFolder;
};

} // namespace sleevium
