// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator of the Windows build's tests: runs a Windows test program under Wine in a
// prefix of its own, on a private X display as on a desktop, and ends that prefix's
// wineserver afterwards; its exit code is the program's. With --make-template FOLDER it
// makes the prefix the test run copies.
#include "WinePrefix.h"
#include "XDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using sleevium::test::WinePrefix;
using sleevium::test::XDisplay;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == u"--make-template") {
        QString error;
        if (!WinePrefix::makeTemplate(arguments.at(1), &error)) {
            std::fprintf(stderr, "wine_run: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr,
                     "usage: wine_run PROGRAM.exe [ARGUMENT...] | --make-template FOLDER\n");
        return 2;
    }
    // The display's programs keep to a home of their own, as a test program's do.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    XDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "wine_run: %s\n", qPrintable(display.errorString()));
        return 1;
    }
    WinePrefix prefix;
    if (!prefix.prepare()) {
        std::fprintf(stderr, "wine_run: %s\n", qPrintable(prefix.errorString()));
        return 1;
    }
    prefix.useDisplay(display.name());
    QProcess program;
    program.setProcessEnvironment(prefix.environment(QProcessEnvironment::systemEnvironment()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setWorkingDirectory(prefix.scratch());
    const QStringList command = WinePrefix::commandFor(arguments.first(), arguments.mid(1));
    program.start(command.first(), command.mid(1));
    if (!program.waitForStarted()) {
        std::fprintf(stderr, "wine_run: cannot run %s\n", qPrintable(WinePrefix::loader()));
        return 1;
    }
    // As long as it takes: ctest's timeout ends a test that hangs.
    program.waitForFinished(-1);
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
}
