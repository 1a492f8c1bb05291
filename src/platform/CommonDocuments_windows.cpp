// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDocuments.h"

#include <array>
#include <cstring>
// windows.h first: shlobj.h relies on its definitions.
#include <windows.h>

#include <shlobj.h>

namespace sleevium {

QString commonDocumentsFolder()
{
    // The shell writes the path and a NUL into a buffer of blanks; its success result is not
    // trusted, only the NUL. No NUL within the first 255 characters means no folder.
    constexpr std::size_t kReported = 255;
    std::array<char, MAX_PATH + 1> buffer;
    buffer.fill(' ');
    SHGetSpecialFolderPathA(nullptr, buffer.data(), CSIDL_COMMON_DOCUMENTS, TRUE);
    const void* nul = std::memchr(buffer.data(), '\0', kReported);
    if (!nul)
        return {};
    return QString::fromLocal8Bit(buffer.data(), static_cast<const char*>(nul) - buffer.data());
}

} // namespace sleevium
