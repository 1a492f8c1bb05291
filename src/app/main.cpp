// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppStyle.h"
#include "app/StartUpPreparation.h"
#include "app/frm_Main.h"
#include "platform/CommonDocuments.h"
#include "platform/SessionBus.h"
#include "platform/SingleCopyGuard.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QScopeGuard>

#ifdef Q_OS_UNIX
#include <clocale>
#include <csignal>
#endif

int main()
{
#ifdef Q_OS_UNIX
    // A file-size limit then fails the write with EFBIG, which the save reports like a full
    // disk, instead of killing the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt sets the user's locale while it makes the application; set here first, so that the
    // font configuration read meanwhile on another thread (its numbers) sees no change of it.
    std::setlocale(LC_ALL, "");
#endif
    // Before the threads below: it may set the environment.
    sleevium::platform::settleSessionBusRoute();
    // The program takes no arguments: a fixed argv, so no Qt option changes it.
    static char name[] = "sleevium";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    Q_INIT_RESOURCE(sleevium);
    // The font configuration is read while QApplication connects to the display; the session
    // bus is connected once it exists.
    sleevium::StartUpPreparation preparation;
    QApplication app(argc, argv);
    preparation.prepareForWindow();
    // Its threads use Qt: they end before the application does, whichever way main returns.
    const auto preparationEnds = qScopeGuard([&preparation] { preparation.finish(); });
    sleevium::AppStyle::install();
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
        sleevium::platform::commonDocumentsFolder,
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
    preparation.prepareFirstPaint(&sleevium::frm_Main::captionFont);
    return app.exec();
}
