// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"
#include "app/frm_Main.h"
#include "platform/CommonDocuments.h"
#include "platform/DisplayLoss.h"
#include "platform/SingleCopyGuard.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowRecall.h"

#include <QApplication>

#include <cstdio>
#include <new>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int, char**)
{
#ifdef Q_OS_UNIX
    // A file-size limit then fails the write with EFBIG, which the save reports like a full
    // disk, instead of killing the program in the middle of it; a closed stderr (a pipe nobody
    // reads any more) fails the write of a line, which is dropped, instead of ending the save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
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
    sleevium::Translations::install();

    // Installed before the window exists, so a request that comes during start-up still
    // arrives once the event loop runs.
    sleevium::TerminationSignals terminationSignals;
    sleevium::SingleCopyGuard guard;

    sleevium::frm_Main window({
        sleevium::commonDocumentsFolder,
        [&guard](const QString& settingsFile) { return guard.runningCopy(settingsFile); },
        [&guard](const QString& settingsFile) {
            sleevium::WindowRecall::recall(guard.recallAddressFor(settingsFile),
                                           qgetenv("XDG_ACTIVATION_TOKEN"));
        },
        [] { QCoreApplication::exit(0); },
        sleevium::PictureReader::kDefaultStallMs,
    });
    if (window.frm_Main_Load() == sleevium::frm_Main::LoadResult::EndProgram)
        return 0;

    QObject::connect(&terminationSignals, &sleevium::TerminationSignals::terminationRequested,
                     &window, &sleevium::frm_Main::closeUnattended);
    const sleevium::DisplayLossWatch displayLoss([&window] { window.saveBeforeTheEnd(); });
    sleevium::WindowRecall recall;
    QObject::connect(&recall, &sleevium::WindowRecall::recalled, &window,
                     &sleevium::frm_Main::bringBack);
    recall.listen(guard.recallAddressFor(sleevium::SettingsFile(window.dataFolder()).path()));
    // Only the window's own close handler ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    window.show();
    // Qt lets no exception pass through its event loop safely; memory that runs out where
    // nothing catches it ends the program, saving first.
    try {
        return app.exec();
    } catch (const std::bad_alloc&) {
        window.saveBeforeTheEnd();
        std::fprintf(stderr, "sleevium: not enough memory, the program ends\n");
        return 1;
    }
}
