// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frm_Main.h"
#include "platform/CommonDocuments.h"
#include "platform/SingleCopyGuard.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int, char**)
{
#ifdef Q_OS_UNIX
    // A file-size limit then fails the write with EFBIG, which the save reports like a full
    // disk, instead of killing the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The program takes no arguments: a fixed argv, so no Qt option changes it.
    static char name[] = "sleevium";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sleevium"));
    QApplication::setOrganizationName(QStringLiteral("Sleevium"));
    // The window belongs to sleevium.desktop, whose theme icon has every size: Wayland
    // compositors find it by this name, X11 desktops by the window class "sleevium".
    QGuiApplication::setDesktopFileName(QStringLiteral("sleevium"));

    // Installed before the window exists, so a request that comes during start-up still
    // arrives once the event loop runs.
    sleevium::TerminationSignals terminationSignals;
    sleevium::SingleCopyGuard guard;

    sleevium::frm_Main window({
        sleevium::commonDocumentsFolder,
        [&guard](const QString& settingsFile) { return guard.anotherCopyRunning(settingsFile); },
        [] { QCoreApplication::exit(0); },
    });
    if (window.frm_Main_Load() == sleevium::frm_Main::LoadResult::EndProgram)
        return 0;

    QObject::connect(&terminationSignals, &sleevium::TerminationSignals::terminationRequested,
                     &window, &sleevium::frm_Main::closeUnattended);
    // Only the window's own close handler ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    window.show();
    return app.exec();
}
