// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files the tests read back and the settings file they compare them with.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace sleevium::test {

// The whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings file a table of defaults gives (104 lines, CR LF), written out here rather
// than computed, with the given decimal separator.
inline QByteArray defaultFileBytes(char decimalSeparator = '.')
{
    const char* const cover1[13] = {
        "12.1\r\n12.1\r\n2.54\r\n1.1\r\n", "15\r\n11.8\r\n2.54\r\n1.1\r\n",
        "13.7\r\n11.8\r\n2.54\r\n1.1\r\n", "27.8\r\n18.2\r\n0.1\r\n0.1\r\n",
        "12.2\r\n12.4\r\n2.54\r\n1.1\r\n", "15.1\r\n12.3\r\n2.54\r\n1.1\r\n",
        "16.4\r\n12.3\r\n2.54\r\n1.1\r\n"};
    const char* const cover2[13] = {
        "12.1\r\n12.1\r\n2.54\r\n14\r\n", "15\r\n11.8\r\n2.54\r\n14\r\n",
        "13.7\r\n11.8\r\n2.54\r\n14\r\n", "11.8\r\n11.8\r\n4.6\r\n14.5\r\n",
        "12.2\r\n12.4\r\n2.54\r\n14\r\n", "15.1\r\n12.3\r\n2.54\r\n14\r\n",
        "16.4\r\n12.3\r\n2.54\r\n14\r\n"};
    QByteArray bytes;
    for (int i = 0; i < 13; ++i)
        bytes += cover1[i] ? cover1[i] : "10\r\n10\r\n2.54\r\n1.1\r\n";
    for (int i = 0; i < 13; ++i)
        bytes += cover2[i] ? cover2[i] : "10\r\n10\r\n2.54\r\n14\r\n";
    return bytes.replace('.', decimalSeparator);
}

} // namespace sleevium::test
