// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileEntry.h"

#include <QDir>

#include <vector>

#include <windows.h>

namespace sleevium {

namespace {

// Opened for nothing but a look at it; backup semantics open folders too.
HANDLE openForLook(const std::wstring& name, bool followLink)
{
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!followLink)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

bool isMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace

std::wstring windowsFileName(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

FileEntry fileEntryOf(const QString& path, bool followLink)
{
    using Kind = FileEntry::Kind;
    const QString native = QDir::toNativeSeparators(path);
    // The device namespace (\\.\COM1, \\.\pipe\...) holds no files.
    if (native.startsWith(QStringLiteral("\\\\.\\")))
        return {Kind::Other, 0, {}};
    HANDLE handle = openForLook(native.toStdWString(), followLink);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (isMissing(error))
            return {Kind::Missing, 0, {}};
        return {Kind::Failed, 0, qt_error_string(int(error))};
    }
    FileEntry entry;
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    FILE_STANDARD_INFO standard = {};
    // NUL, CON, COM1... are character devices, whatever folder they seem to lie in.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        entry.kind = Kind::Other;
    } else if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
               !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard,
                                             sizeof standard)) {
        entry = {Kind::Failed, 0, qt_error_string(int(GetLastError()))};
    } else if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
               IsReparseTagNameSurrogate(tag.ReparseTag)) {
        entry.kind = Kind::Link;
    } else if (standard.Directory) {
        entry.kind = Kind::Folder;
    } else {
        entry = {Kind::File, standard.EndOfFile.QuadPart, {}};
    }
    CloseHandle(handle);
    return entry;
}

QString linkTargetOf(const QString& path)
{
    HANDLE handle = openForLook(windowsFileName(path), true);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(handle);
    if (length == 0 || length >= buffer.size())
        return {};
    // Without the \\?\ prefix of the long form, which Qt's paths do not take.
    const QString full = QString::fromWCharArray(buffer.data(), length);
    if (full.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        return QStringLiteral("\\\\") + full.mid(8);
    if (full.startsWith(QStringLiteral("\\\\?\\")))
        return full.mid(4);
    return full;
}

} // namespace sleevium
