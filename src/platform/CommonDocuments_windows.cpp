// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDocuments.h"

#include <array>
#include <cwchar>
// windows.h first: shlobj.h relies on its definitions.
#include <windows.h>

#include <shlobj.h>

namespace sleevium {

QString commonDocumentsFolder()
{
    // The shell writes the path and a NUL into a buffer of blanks; its success result is not
    // trusted, only the NUL. No NUL within the first 255 characters means no folder.
    constexpr std::size_t kReported = 255;
    std::array<wchar_t, MAX_PATH + 1> buffer;
    buffer.fill(L' ');
    SHGetSpecialFolderPathW(nullptr, buffer.data(), CSIDL_COMMON_DOCUMENTS, TRUE);
    const wchar_t* nul = std::wmemchr(buffer.data(), L'\0', kReported);
    if (!nul)
        return {};
    return QString::fromWCharArray(buffer.data(), nul - buffer.data());
}

} // namespace sleevium
