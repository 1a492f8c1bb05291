// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicReplace.h"

#include "FileEntry.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace sleevium {

namespace {

QString systemError(DWORD error) { return qt_error_string(int(error)); }

// Writes all of bytes: a short write (a full disk, a quota) is an error, never a truncated
// file taken for success.
QString writeAll(HANDLE file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!WriteFile(file, bytes.constData() + done, DWORD(bytes.size() - done), &n, nullptr))
            return systemError(GetLastError());
        if (n == 0)
            return systemError(ERROR_DISK_FULL);
        done += n;
    }
    return {};
}

} // namespace

SettingsWriteResult replaceFileAtomically(const QString& path, const QByteArray& bytes)
{
    // Through a link the file it leads to is replaced and the link stays; the temporary file
    // goes beside that file, so the rename stays within one folder.
    QString target = QFileInfo(path).absoluteFilePath();
    const FileEntry entry = fileEntryOf(target, false);
    if (entry.kind == FileEntry::Kind::Link) {
        target = linkTargetOf(target);
        if (target.isEmpty())
            return {false, systemError(ERROR_FILE_NOT_FOUND)};
    }
    const bool hadFile = entry.kind != FileEntry::Kind::Missing;
    const QString folder = QFileInfo(target).absolutePath();
    const std::wstring targetName = windowsFileName(target);

    // Made exclusively under the save's own name; every byte is on the disk before the name
    // changes.
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = windowsFileName(QDir(folder).filePath(SettingsFile::newTemporaryName()));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return {false, systemError(GetLastError())};
    }
    if (file == INVALID_HANDLE_VALUE)
        return {false, systemError(ERROR_FILE_EXISTS)};
    QString error = writeAll(file, bytes);
    if (error.isEmpty() && !FlushFileBuffers(file))
        error = systemError(GetLastError());
    if (!CloseHandle(file) && error.isEmpty())
        error = systemError(GetLastError());

    if (error.isEmpty()) {
        // ReplaceFileW keeps the old file's security, creation time and streams, as the POSIX
        // save keeps its permissions; a file that is gone meanwhile is simply moved into place.
        bool replaced = hadFile && ReplaceFileW(targetName.c_str(), temporary.c_str(), nullptr,
                                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!replaced && (!hadFile || GetLastError() == ERROR_FILE_NOT_FOUND))
            replaced = MoveFileExW(temporary.c_str(), targetName.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced)
            error = systemError(GetLastError());
    }
    if (!error.isEmpty()) {
        DeleteFileW(temporary.c_str());
        return {false, error};
    }
    return {true, {}};
}

} // namespace sleevium
