// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>

#include <string>

#include <windows.h>

namespace sleevium {

namespace {

QString systemError(DWORD error) { return qt_error_string(int(error)); }

// Closed when it goes, also when the buffer's memory cannot be had (its allocation throws).
struct Handle {
    HANDLE handle;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

} // namespace

// The file's bytes: devices, pipes and folders are refused before anything is read, and no
// more is read than the size the opened file had.
QByteArray readRegularFile(const QString& path, QString& error, const ReadWatch& watch)
{
    const QString native = QDir::toNativeSeparators(path);
    // The device namespace (\\.\pipe\..., \\.\COM1): opening a pipe would connect to it.
    if (native.startsWith(QStringLiteral("\\\\.\\"))) {
        error = notRegularReason();
        return {};
    }
    const std::wstring name = native.toStdWString();
    // Backup semantics open a folder too, so that it is told as one; others may go on
    // writing or even deleting the file meanwhile.
    const Handle opened{CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    const HANDLE file = opened.handle;
    if (file == INVALID_HANDLE_VALUE) {
        error = systemError(GetLastError());
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    // NUL, CON, COM1... open as character devices, whatever folder they seem to lie in.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = notRegularReason();
        return {};
    }
    if (!GetFileInformationByHandle(file, &info)) {
        error = systemError(GetLastError());
        return {};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = notRegularReason();
        return {};
    }
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > kMaxPictureFileBytes) {
        error = fileTooLargeReason();
        return {};
    }
    const auto read = [file](char* into, qint64 want, QString& readError) -> qint64 {
        DWORD n = 0;
        if (!ReadFile(file, into, DWORD(want), &n, nullptr)) {
            readError = systemError(GetLastError());
            return -1;
        }
        return n;
    };
    return readOpenedFile(size, read, watch, error);
}

} // namespace sleevium
