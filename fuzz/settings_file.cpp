// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader and writer: whatever bytes are read, the file written from them reads
// back to the same table, so a second write gives the same bytes. Under each fixed separator.

#include "settings/SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sleevium;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QChar separator : {QChar(u'.'), QChar(u','), QChar(u'\u066B')}) {
        CoverGeometryTable read;
        SettingsFile::parse(bytes, read, separator);
        const QByteArray once = SettingsFile::serialize(read, separator);
        CoverGeometryTable again;
        SettingsFile::parse(once, again, separator);
        const QByteArray twice = SettingsFile::serialize(again, separator);
        if (once != twice || once.count("\r\n") != SettingsFile::kLineCount) {
            std::fprintf(stderr, "written again differs (separator U+%04X)\n",
                         unsigned(separator.unicode()));
            std::abort();
        }
    }
    return 0;
}
