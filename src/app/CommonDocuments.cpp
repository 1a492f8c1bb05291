#include "CommonDocuments.h"

#ifdef Q_OS_WIN
#include <array>
#include <cstring>
// windows.h first: shlobj.h relies on its definitions.
#include <windows.h>

#include <shlobj.h>
#else
#include <QStandardPaths>
#endif

namespace sleevium::platform {

#ifdef Q_OS_WIN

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

#else

QString commonDocumentsFolder()
{
    // XDG_DOCUMENTS_DIR from user-dirs.dirs, else $HOME/Documents; it may not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

#endif

} // namespace sleevium::platform
