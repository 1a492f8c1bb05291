// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace sleevium {

// What a name in a folder stands for, in Windows terms. A link is a name-surrogate reparse
// point (a symbolic link, a junction); other reparse points (cloud placeholders, deduplicated
// files) are the files they hold.
struct FileEntry {
    enum class Kind { Missing, File, Folder, Link, Other, Failed };
    Kind kind = Kind::Missing;
    qint64 size = 0;
    // Failed: what the system said.
    QString error;
};

// The path as the wide-character file functions take it.
std::wstring windowsFileName(const QString& path);

// The entry itself; with followLink, what a link there leads to (Missing when nothing).
FileEntry fileEntryOf(const QString& path, bool followLink);

// The full path of what the link at path leads to; empty when it leads nowhere.
QString linkTargetOf(const QString& path);

} // namespace sleevium
