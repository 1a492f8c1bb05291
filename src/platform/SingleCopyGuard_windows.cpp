// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleCopyGuard.h"

#include <windows.h>

namespace sleevium {

struct SingleCopyGuard::Held {
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { CloseHandle(mutex); }
    HANDLE mutex = nullptr;
};

SingleCopyGuard::SingleCopyGuard() = default;

SingleCopyGuard::~SingleCopyGuard() = default;

QString SingleCopyGuard::lockPathFor(const QString& settingsFile) const
{
    return QStringLiteral("Global\\") + lockNameFor(settingsFile);
}

SingleCopyGuard::Take SingleCopyGuard::take(const QString& path, std::unique_ptr<Held>& held)
{
    // The mutex exists as long as a handle to it is open: its mere existence is the lock, and
    // the system closes the handles of a process that ends, however it ends.
    const std::wstring name = path.toStdWString();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (mutex && error != ERROR_ALREADY_EXISTS) {
        held = std::make_unique<Held>();
        held->mutex = mutex;
        return Take::Taken;
    }
    if (mutex)
        CloseHandle(mutex);
    if (error == ERROR_ALREADY_EXISTS)
        return Take::HeldElsewhere;
    // Another user's copy made it, and its default security lets only that user open it.
    if (error == ERROR_ACCESS_DENIED)
        return Take::HeldByAnotherUser;
    return Take::Failed;
}

} // namespace sleevium
