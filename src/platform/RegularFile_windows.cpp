// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace sleevium {

namespace {

QString systemError(DWORD error) { return qt_error_string(int(error)); }

QString notRegular() { return QStringLiteral("not a regular file"); }

} // namespace

// The file's bytes: devices, pipes and folders are refused before anything is read, and no
// more is read than the size the opened file had.
QByteArray readRegularFile(const QString& path, QString& error)
{
    const QString native = QDir::toNativeSeparators(path);
    // The device namespace (\\.\pipe\..., \\.\COM1): opening a pipe would connect to it.
    if (native.startsWith(QStringLiteral("\\\\.\\"))) {
        error = notRegular();
        return {};
    }
    const std::wstring name = native.toStdWString();
    // Backup semantics open a folder too, so that it is told as one; others may go on
    // writing or even deleting the file meanwhile.
    HANDLE file = CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = systemError(GetLastError());
        return {};
    }
    QByteArray bytes;
    BY_HANDLE_FILE_INFORMATION info = {};
    // NUL, CON, COM1... open as character devices, whatever folder they seem to lie in.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = notRegular();
    } else if (!GetFileInformationByHandle(file, &info)) {
        error = systemError(GetLastError());
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = notRegular();
    } else if (const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
               size > kMaxPictureFileBytes) {
        error = fileTooLargeReason();
    } else {
        // Allocated at exactly the file's size, as on the other systems.
        bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
            DWORD n = 0;
            if (!ReadFile(file, bytes.data() + done, chunk, &n, nullptr)) {
                error = systemError(GetLastError());
                bytes.clear();
                break;
            }
            if (n == 0)
                break; // shortened meanwhile: what is there
            done += n;
        }
        bytes.truncate(done);
    }
    CloseHandle(file);
    return bytes;
}

} // namespace sleevium
