// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files the tests read back and the settings file they compare them with.

#include "TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace sleevium::test {

// The whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the whole file; false when it cannot be written.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The settings file a table of defaults gives (104 lines, CR LF), as tests/support/defaults.slv
// holds it: written out by hand rather than computed. Read once.
inline const QByteArray& defaultFileOnDisk()
{
    static const QByteArray bytes =
        readAll(sourceDir() + QStringLiteral("/tests/support/defaults.slv"));
    return bytes;
}

// The default file with the given decimal separator.
inline QByteArray defaultFileBytes(char decimalSeparator = '.')
{
    return QByteArray(defaultFileOnDisk()).replace('.', decimalSeparator);
}

// Line `line` (counted from 1) of the default file, without its line end.
inline QByteArray defaultFileLine(int line)
{
    static const QList<QByteArray> lines = defaultFileOnDisk().split('\n');
    return lines.at(line - 1).chopped(1);
}

// The same bytes for the same seed, from a linear congruential generator.
inline QByteArray pseudoRandomBytes(qsizetype count, quint32 seed)
{
    QByteArray bytes(count, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245 + 12345;
        c = char(seed >> 24);
    }
    return bytes;
}

} // namespace sleevium::test
