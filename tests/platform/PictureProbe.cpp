// SPDX-License-Identifier: GPL-3.0-or-later
// Loads one picture file the way the program does, in a process of its own, and tells what
// came of it and the process's peak memory: a hostile file may hang, abort or fill memory
// without taking the test program with it.
//
//   picture_probe PATH [print]
//
// Prints "loaded WxH" or "refused REASON", then "peak-rss-kb N". With "print" a loaded
// picture is also decoded in full as for printing ("full WxH" or "full refused REASON").

#include "platform/PictureLoader.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

// The process's peak resident memory. VmHWM counts this program's own pages only; getrusage's
// figure also keeps the resident size of the test program it was forked from.
long peakRssKb()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (kb < 0 && std::fgets(line, sizeof line, status))
            std::sscanf(line, "VmHWM: %ld kB", &kb);
        std::fclose(status);
        if (kb >= 0)
            return kb;
    }
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool print = argc > 2 && std::strcmp(argv[2], "print") == 0;
    static char name[] = "picture_probe";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(fixedArgc, fixedArgv);
    std::printf("baseline-rss-kb %ld\n", peakRssKb());

    const sleevium::PictureLoadResult loaded = sleevium::loadPictureFile(path);
    if (const std::optional<sleevium::Picture>& picture = loaded.picture) {
        const QSize size = picture->naturalSize();
        std::printf("loaded %dx%d\n", size.width(), size.height());
        if (print) {
            QString why;
            const QImage full = picture->fullImage(&why);
            if (full.isNull())
                std::printf("full refused %s\n", qPrintable(why));
            else
                std::printf("full %dx%d\n", full.width(), full.height());
        }
    } else {
        std::printf("refused %s\n", qPrintable(loaded.error));
    }
    std::printf("peak-rss-kb %ld\n", peakRssKb());
    return 0;
}
