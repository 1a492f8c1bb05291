// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as a user meets it: a real X server with a window manager, keys typed
// through the server, and the files it leaves behind. Each test has its own display and its
// own HOME, XDG folders and working directory.

#include "ChildProcess.h"
#include "CupsScheduler.h"
#include "FuseMount.h"
#include "HostileFiles.h"
#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "WindowKeys.h"
#include "XDisplay.h"
#include "model/CoverGeometryDefaults.h"
#include "platform/SingleCopyGuard.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifdef SLEEVIUM_TEST_SESSION_MANAGER
#include "SessionManager.h"
#endif

using namespace sleevium;
using test::defaultFileBytes;
using test::readAll;
using test::XDisplay;

namespace {

using test::kTitle;

// The program's print buttons reach a private print scheduler of the test's own.
const auto* const cups = testing::AddGlobalTestEnvironment(new sleevium::test::CupsEnvironment);
constexpr int kExitWaitMs = 30000;

// The first line of the settings file: cover 1's width of the first type.
QByteArray firstLine(const QByteArray& bytes) { return bytes.left(bytes.indexOf("\r\n")); }

using Account = test::TestAccount;

class ProgramTest : public testing::Test {
protected:
    XDisplay display;
    Account account;
    // Set for the program on top of the test's own environment.
    QProcessEnvironment extraEnvironment;

    void SetUp() override
    {
        ASSERT_TRUE(account.isValid());
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
    }

    std::unique_ptr<QProcess> launch(int workDir = 1,
                                     const QString& locale = QStringLiteral("C.UTF-8"),
                                     const QString& sessionManager = {},
                                     const QStringList& wrapper = {})
    {
        QProcessEnvironment env = environmentOf(account, locale);
        if (!sessionManager.isEmpty())
            env.insert(QStringLiteral("SESSION_MANAGER"), sessionManager);
        for (const QString& name : extraEnvironment.keys())
            env.insert(name, extraEnvironment.value(name));
        return launchWith(env, account.workDir(workDir), wrapper);
    }

    QProcessEnvironment environmentOf(const Account& who,
                                      const QString& locale = QStringLiteral("C.UTF-8")) const
    {
        return who.environment(display.clientEnvironment(QProcessEnvironment::systemEnvironment()),
                               locale);
    }

    std::unique_ptr<QProcess> launchWith(const QProcessEnvironment& env, const QString& workDir,
                                         const QStringList& wrapper = {},
                                         const std::function<void()>& inTheChild = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        if (inTheChild)
            process->setChildProcessModifier(inTheChild);
        process->setWorkingDirectory(workDir);
        if (wrapper.isEmpty())
            process->start(test::programPath(), {});
        else
            process->start(wrapper.first(), wrapper.mid(1) << test::programPath());
        EXPECT_TRUE(process->waitForStarted(kExitWaitMs));
        return process;
    }

    // The main window of a running copy, focused so that keys go to it.
    QString mainWindow(QProcess& process)
    {
        const QStringList windows = display.waitForWindows(process.processId(), kTitle);
        EXPECT_EQ(windows.size(), 1) << "no main window";
        if (windows.isEmpty())
            return {};
        EXPECT_TRUE(display.activate(windows.first()));
        return windows.first();
    }

    // From the first drop-down to the first size box, whose text Tab selects; the new
    // text replaces it.
    void typeIntoFirstSizeBox(const QString& text)
    {
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
        ASSERT_TRUE(display.typeText(text));
    }

    // Returns once the program has handled every key sent so far, for the tests that go on
    // by another way than X (a signal, the session manager). The server hands a client its
    // events in order, so when the Settings menu that Alt+S opens is on screen, the keys
    // before it have been seen; Escape then closes the menu again.
    void waitUntilKeysAreSeen(QProcess& process, const QString& main)
    {
        const qint64 pid = process.processId();
        ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+s")}));
        ASSERT_TRUE(display.waitForWindowsWhere(pid, QString(), [&](const QStringList& w) {
            return w.size() == 2 && w.contains(main);
        })) << "the Settings menu did not open";
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
        ASSERT_TRUE(display.waitForWindowsWhere(pid, QString(), [&](const QStringList& w) {
            return w == QStringList{main};
        })) << "the Settings menu did not close";
    }

    // Ten Tabs from the first drop-down to "Print Cover 1", and Return on it: the printer
    // dialog's window, or empty when none came.
    QString printerDialogByKeys(QProcess& process)
    {
        if (!display.sendKeys(test::tabsToPrintCover1() << QStringLiteral("Return")))
            return {};
        const QStringList dialogs =
            display.waitForWindows(process.processId(), QStringLiteral("Print"));
        return dialogs.size() == 1 ? dialogs.first() : QString();
    }

    // A close through the window manager: openbox turns Alt+F4 into WM_DELETE_WINDOW.
    void closeByWindowManager() { ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+F4")})); }

    // The close, then a clean end. A loaded window manager now and then misses the key; the
    // close is asked for again then (a second request of a closing program changes nothing).
    void closeAndExpectCleanExit(QProcess& process)
    {
        for (int attempt = 0; attempt < 3 && process.state() != QProcess::NotRunning; ++attempt) {
            closeByWindowManager();
            process.waitForFinished(kExitWaitMs / 3);
        }
        ASSERT_EQ(process.state(), QProcess::NotRunning) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // A message box of the program beside its main window: a second window with the
    // program's caption. Empty when none comes.
    QString waitForMessageBox(QProcess& process, const QString& main,
                              int timeoutMs = XDisplay::kWindowWaitMs)
    {
        return display.waitForWindowBeside(process.processId(), kTitle, main, timeoutMs);
    }

    // The window closed by the window manager, and the message box the close brings. A loaded
    // window manager now and then misses the key (or has not taken the window over yet): the
    // close is asked for again while no box has come. Empty when none comes.
    QString closeAndWaitForMessageBox(QProcess& process, const QString& main)
    {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts && process.state() == QProcess::Running;
             ++attempt) {
            display.activate(main);
            closeByWindowManager();
            const QString box =
                waitForMessageBox(process, main, XDisplay::kWindowWaitMs / kAttempts);
            if (!box.isEmpty())
                return box;
        }
        return {};
    }

    // Answers a message box with a key and waits until it is gone: Return presses its default
    // button (OK where it has only that), Escape its Close.
    void answerMessageBox(QProcess& process, const QString& box, const QString& main,
                          const QString& key = QStringLiteral("Return"))
    {
        ASSERT_TRUE(display.activate(box));
        ASSERT_TRUE(display.sendKeys({key}));
        const auto gone = display.waitForWindowsWhere(
            process.processId(), kTitle, [&](const QStringList& w) { return !w.contains(box); });
        ASSERT_TRUE(gone.has_value()) << "the message box stayed";
        if (process.state() == QProcess::Running && !main.isEmpty()) {
            ASSERT_TRUE(display.activate(main));
        }
    }

    // Closes a failed save's box with its Close button (Escape): the program then ends.
    void answerWithClose(QProcess& process, const QString& box)
    {
        answerMessageBox(process, box, {}, QStringLiteral("Escape"));
    }

    // A size typed, the window closed, the failed save's box answered with Close, and the
    // program's clean end; `noBox` says what a missing box may mean.
    void typeCloseAndGiveUpTheSave(QProcess& process, const QString& main, const QString& size,
                                   const char* noBox)
    {
        typeIntoFirstSizeBox(size);
        const QString box = closeAndWaitForMessageBox(process, main);
        ASSERT_FALSE(box.isEmpty()) << noBox;
        answerWithClose(process, box);
        expectCleanExit(process);
    }

    // The main window and the box that comes over it at start-up when nothing can be saved:
    // the box is the window the other one is transient for. Empty when they do not come.
    std::pair<QString, QString> mainWindowAndStartWarning(QProcess& process)
    {
        const QStringList windows = display.waitForWindows(process.processId(), kTitle, 2);
        if (windows.size() != 2)
            return {};
        const auto transient = [&](const QString& window) {
            return display
                .run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")})
                .output.contains(QStringLiteral("window id #"));
        };
        if (transient(windows[0]) == transient(windows[1]))
            return {};
        return transient(windows[0]) ? std::pair{windows[1], windows[0]}
                                     : std::pair{windows[0], windows[1]};
    }

    // Gives an account to nobody, so that what root makes closed (a file of root's with mode
    // 0600, a folder with mode 0555) is closed to the program run as nobody.
    static bool giveToNobody(const Account& who)
    {
        QProcess chown;
        chown.start(QStringLiteral("chown"),
                    {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), who.root()});
        return chown.waitForFinished(kExitWaitMs) && chown.exitCode() == 0 &&
               QFile::setPermissions(who.root(), QFile::permissions(who.root()) | QFile::ReadOther |
                                                     QFile::ExeOther);
    }
    bool giveAccountToNobody() const { return giveToNobody(account); }

    // Runs the program as nobody when the test runs as root (see giveAccountToNobody).
    static QStringList asNobodyWhenRoot()
    {
        if (::geteuid() != 0)
            return {};
        return {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                QStringLiteral("--")};
    }

    static void expectCleanExit(QProcess& process) { test::expectCleanExit(process, kExitWaitMs); }
};

TEST_F(ProgramTest, FirstStartCreatesTheFolderAndACloseWritesTheDefaults)
{
    auto app = launch();
    const QString window = mainWindow(*app);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(
        display.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).output,
        kTitle);
    EXPECT_TRUE(QFileInfo(account.dataFolder()).isDir());
    EXPECT_FALSE(QFile::exists(account.settingsFile()));

    // 13830 twips at 96 DPI, plus the menu bar above the 7710-twip client area.
    const QRect client = display.clientGeometry(window);
    EXPECT_EQ(client.width(), 922);
    EXPECT_GT(client.height(), 514);
    // Centred by the outer size, frame and title bar included, once the frame is there.
    const auto centred = [](const QRect& frame) {
        const int left = (XDisplay::kScreenWidth - frame.width()) / 2;
        const int top = (XDisplay::kScreenHeight - frame.height()) / 2;
        return std::abs(frame.left() - left) <= 1 && std::abs(frame.top() - top) <= 1;
    };
    QRect frame;
    for (int look = 0; look < 100 && !centred(frame); ++look)
        frame = display.frameGeometry(window);
    EXPECT_TRUE(centred(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                << frame.height();
    EXPECT_GT(frame.height(), client.height()) << "a title bar";
    // The icon read ahead on the start-up thread, in all its sizes (xprop cuts a long
    // property short unless given a length).
    const QString icon = display
                             .run(QStringLiteral("xprop"),
                                  {QStringLiteral("-len"), QStringLiteral("1000000"),
                                   QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ICON")})
                             .output;
    EXPECT_EQ(icon.count(QStringLiteral("Icon (")), 5) << qPrintable(icon.left(200));
    EXPECT_TRUE(icon.contains(QStringLiteral("Icon (16 x 16)")));
    EXPECT_TRUE(icon.contains(QStringLiteral("Icon (48 x 48)")));
    // The larger ones from the icon theme, through the desktop file its class names.
    EXPECT_TRUE(display
                    .run(QStringLiteral("xprop"),
                         {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")})
                    .output.endsWith(QStringLiteral("\"sleevium\", \"Sleevium\"")));
    // The look, for a person to check.
    const QString artefacts = QStringLiteral(SLEEVIUM_ARTEFACT_DIR);
    QDir().mkpath(artefacts);
    const QString shot = artefacts + QStringLiteral("/main-window.png");
    EXPECT_TRUE(display.screenshot(shot));
    std::printf("screenshot of the main window: %s\n", qPrintable(shot));

    closeAndExpectCleanExit(*app);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
    EXPECT_TRUE(app->readAllStandardError().isEmpty());
}

TEST_F(ProgramTest, AChangeSurvivesACloseAndIsLostOnExit)
{
    auto first = launch(1);
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("7.5"));
    closeAndExpectCleanExit(*first);
    const QByteArray saved = readAll(account.settingsFile());
    EXPECT_EQ(firstLine(saved), "7.5");

    // The next start shows it (its box writes it back), then a change is dropped by Exit.
    auto second = launch(2);
    ASSERT_FALSE(mainWindow(*second).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("9"));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+s"), QStringLiteral("x")}));
    expectCleanExit(*second);
    EXPECT_EQ(readAll(account.settingsFile()), saved);
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));

    // Started elsewhere, the open dialog still goes on in the folder the last close stored,
    // and so that folder is stored again.
    auto third = launch(2);
    ASSERT_FALSE(mainWindow(*third).isEmpty());
    closeAndExpectCleanExit(*third);
    EXPECT_EQ(readAll(account.settingsFile()), saved);
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
}

TEST_F(ProgramTest, TheUsersDecimalCommaGoesIntoTheFile)
{
    auto app = launch(1, QStringLiteral("de_DE.UTF-8"));
    ASSERT_FALSE(mainWindow(*app).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("7,5"));
    closeAndExpectCleanExit(*app);
    QByteArray expected = defaultFileBytes(',');
    expected.replace(0, 4, "7,5");
    EXPECT_EQ(readAll(account.settingsFile()), expected);
}

// A value below 1 under a decimal comma is kept, not taken for 0 and replaced by its default.
TEST_F(ProgramTest, AValueBelowOneUnderTheDecimalCommaSurvivesTwoStarts)
{
    const QString german = QStringLiteral("de_DE.UTF-8");
    auto first = launch(1, german);
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    // From the first drop-down to cover 1's X box, whose text Tab selects.
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Tab"), QStringLiteral("Tab"),
                                  QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(display.typeText(QStringLiteral("0,5")));
    closeAndExpectCleanExit(*first);

    auto second = launch(1, german);
    ASSERT_FALSE(mainWindow(*second).isEmpty());
    closeAndExpectCleanExit(*second);
    QList<QByteArray> lines = readAll(account.settingsFile()).split('\n');
    QList<QByteArray> expected = defaultFileBytes(u',').split('\n');
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[2], "0,5\r");
    lines[2] = expected[2];
    EXPECT_EQ(lines, expected);
}

TEST_F(ProgramTest, TerminationBySignalSavesLikeAClose)
{
    // SIGINT: Ctrl+C in the terminal the program was started from.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(account.settingsFile());
        auto app = launch();
        const QString main = mainWindow(*app);
        ASSERT_FALSE(main.isEmpty());
        typeIntoFirstSizeBox(QStringLiteral("8"));
        waitUntilKeysAreSeen(*app, main);
        ::kill(pid_t(app->processId()), signal);
        expectCleanExit(*app);
        EXPECT_EQ(firstLine(readAll(account.settingsFile())), "8");
    }
}

// The display connection lost under the program: its X client killed (as xdotool windowkill
// and xkill do), then the X server ended. Qt ends the program then; the edit is saved first,
// from the geometry table, as at a termination.
TEST_F(ProgramTest, ALostDisplaySavesBeforeTheEnd)
{
    for (const bool serverEnds : {false, true}) {
        SCOPED_TRACE(serverEnds ? "the server ends" : "the client is killed");
        QFile::remove(account.settingsFile());
        QFile::remove(account.storeFile());
        auto app = launch(serverEnds ? 2 : 1);
        const QString main = mainWindow(*app);
        ASSERT_FALSE(main.isEmpty());
        typeIntoFirstSizeBox(serverEnds ? QStringLiteral("9") : QStringLiteral("8"));
        waitUntilKeysAreSeen(*app, main);
        if (serverEnds)
            display.endServer();
        else
            ASSERT_TRUE(
                display.run(QStringLiteral("xdotool"), {QStringLiteral("windowkill"), main}).ok);
        ASSERT_TRUE(app->waitForFinished(kExitWaitMs)) << "the program did not end";
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit) << "Qt's own end, not a crash";
        EXPECT_TRUE(app->readAllStandardError().contains("The X11 connection broke"));
        EXPECT_EQ(firstLine(readAll(account.settingsFile())), serverEnds ? "9" : "8");
        EXPECT_EQ(account.stored(QStringLiteral("Default/Path")),
                  account.workDir(serverEnds ? 2 : 1));
    }
}

// Standard error a pipe nobody reads any more (the terminal's reader gone) while the store
// cannot be written: the close's line about it must not end the program before it saves.
TEST_F(ProgramTest, AClosedStandardErrorDoesNotStopTheSave)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(account.storeFile()).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(account.storeFile()).constData(), 0600), 0);
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    auto app = launchWith(environmentOf(account), account.workDir(1), {},
                          [writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
    ::close(writeEnd);
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeCloseAndGiveUpTheSave(
        *app, main, QStringLiteral("8"), "no message box: ended by the closed stderr?"));
    EXPECT_EQ(firstLine(readAll(account.settingsFile())), "8");
}

// Built only where libSM and libICE are there.
#ifdef SLEEVIUM_TEST_SESSION_MANAGER
TEST_F(ProgramTest, TheEndOfTheSessionSavesButACheckpointDoesNot)
{
    test::SessionManager session;
    ASSERT_TRUE(session.start()) << qPrintable(session.errorString());
    auto app = launch(1, QStringLiteral("C.UTF-8"), session.address());
    ASSERT_TRUE(session.waitForClient()) << "the program did not join the session";
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("8"));
    waitUntilKeysAreSeen(*app, main);

    // A checkpoint asks the program to save its data while the session goes on.
    ASSERT_TRUE(session.saveYourself(false));
    EXPECT_TRUE(session.clientConnected());
    EXPECT_EQ(app->state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(account.settingsFile()));

    // Logging out: a shutdown save, then the order to end.
    ASSERT_TRUE(session.saveYourself(true));
    session.die();
    EXPECT_TRUE(session.waitForClientGone());
    expectCleanExit(*app);
    EXPECT_EQ(firstLine(readAll(account.settingsFile())), "8");
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
}
#endif

// A second start of the same user's brings the first one's window back from the task bar and
// focuses it, and ends at once writing nothing. What else reaches the first copy's socket
// changes nothing.
TEST_F(ProgramTest, ASecondStartBringsTheWindowBack)
{
    auto first = launch();
    const QString main = mainWindow(*first);
    ASSERT_FALSE(main.isEmpty());
    const qint64 pid = first->processId();
    const auto visible = [&] {
        return display
            .waitForWindowsWhere(
                pid, kTitle, [](const QStringList&) { return true; }, 0)
            .value_or(QStringList());
    };
    ASSERT_TRUE(display
                    .run(QStringLiteral("xdotool"),
                         {QStringLiteral("windowminimize"), QStringLiteral("--sync"), main})
                    .ok);
    ASSERT_TRUE(visible().isEmpty()) << "not minimised";

    QLocalSocket stranger;
    stranger.connectToServer(SingleCopyGuard().recallAddressFor(account.settingsFile()));
    ASSERT_TRUE(stranger.waitForConnected(kExitWaitMs)) << "the first copy does not listen";
    stranger.write(QByteArray(4096, 'x'));
    ASSERT_TRUE(stranger.waitForBytesWritten(kExitWaitMs));
    // Dropped by the first copy, which looked at what came.
    EXPECT_TRUE(stranger.state() == QLocalSocket::UnconnectedState ||
                stranger.waitForDisconnected(kExitWaitMs));
    EXPECT_TRUE(visible().isEmpty()) << "brought back by a stranger";

    auto second = launch();
    expectCleanExit(*second);
    EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second->readAllStandardError().isEmpty());
    EXPECT_FALSE(QFile::exists(account.settingsFile()));
    EXPECT_FALSE(QFile::exists(account.storeFile()));
    EXPECT_EQ(display.waitForWindows(pid, kTitle), QStringList{main}) << "not brought back";
    QString active;
    for (int look = 0; look < 100 && active != main; ++look) {
        active = display.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).output;
        if (active != main)
            QThread::msleep(50);
    }
    EXPECT_EQ(active, main) << "not focused";
    closeAndExpectCleanExit(*first);
}

TEST_F(ProgramTest, ASecondCopyEndsAtOnceAndTheFirstRunsOn)
{
    auto first = launch();
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    auto second = launch();
    expectCleanExit(*second);
    EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second->readAllStandardError().isEmpty());
    EXPECT_FALSE(QFile::exists(account.settingsFile()));
    EXPECT_FALSE(QFile::exists(account.storeFile()));

    EXPECT_EQ(first->state(), QProcess::Running);
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    closeAndExpectCleanExit(*first);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

// The lock follows the settings file, not the environment a copy was started with.
TEST_F(ProgramTest, OneCopyPerSettingsFileWhateverTheRuntimeFolder)
{
    auto first = launch();
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    for (const bool unset : {true, false}) {
        SCOPED_TRACE(unset ? "runtime folder unset" : "another runtime folder");
        QProcessEnvironment env = environmentOf(account);
        const QString otherRuntime = account.path(QStringLiteral("runtime2"));
        ASSERT_TRUE(QDir().mkpath(otherRuntime));
        QFile::setPermissions(otherRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (unset)
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
        auto second = launchWith(env, account.workDir(1));
        expectCleanExit(*second);
        // Qt itself warns about an unset runtime folder; the program adds nothing.
        EXPECT_FALSE(second->readAllStandardError().contains("sleevium"));
    }

    // Another home writes another settings file: both run.
    Account other;
    ASSERT_TRUE(other.isValid());
    auto neighbour = launchWith(environmentOf(other), other.workDir(1));
    for (QProcess* copy : {neighbour.get(), first.get()}) {
        SCOPED_TRACE(copy == first.get() ? "first" : "neighbour");
        ASSERT_EQ(display.waitForWindows(copy->processId(), kTitle).size(), 1);
        ::kill(pid_t(copy->processId()), SIGTERM);
        expectCleanExit(*copy);
    }
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
    EXPECT_EQ(readAll(other.settingsFile()), defaultFileBytes());
}

// Two users whose documents folder is one shared folder: one copy at a time writes the file. The
// second user's copy says why it ends (it cannot bring the other user's window back) and writes
// nothing.
TEST_F(ProgramTest, OneCopyPerSettingsFileWhoeverRunsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a copy as another user needs root";
    // A data folder both may write.
    const QString shared = account.path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/Sleevium")));
    for (const QString& folder : {shared, shared + QStringLiteral("/Sleevium")})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // The way there is open to the other user too.
    ASSERT_TRUE(QFile::setPermissions(account.root(),
                                      QFile::permissions(account.root()) | QFile::ExeOther));
    Account other;
    ASSERT_TRUE(other.isValid());
    for (const Account* user : {&account, &other}) {
        ASSERT_TRUE(test::writeFile(user->config() + QStringLiteral("/user-dirs.dirs"),
                                    "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(shared) + "\"\n"));
    }
    ASSERT_TRUE(giveToNobody(other));

    auto first = launch();
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    auto second = launchWith(environmentOf(other), other.workDir(1), asNobodyWhenRoot());
    // Its one window is the box: no main window comes.
    const QStringList windows = display.waitForWindows(second->processId(), kTitle);
    ASSERT_EQ(windows.size(), 1) << "no box";
    answerMessageBox(*second, windows.first(), {});
    expectCleanExit(*second);
    const QString settings = shared + QStringLiteral("/Sleevium/sleevium.slv");
    EXPECT_FALSE(QFile::exists(settings));
    EXPECT_FALSE(QFile::exists(other.storeFile()));

    EXPECT_EQ(first->state(), QProcess::Running);
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    closeAndExpectCleanExit(*first);
    EXPECT_EQ(readAll(settings), defaultFileBytes());
}

TEST_F(ProgramTest, ALockLeftByAKilledCopyDoesNotBlock)
{
    auto killed = launch();
    ASSERT_FALSE(mainWindow(*killed).isEmpty());
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(kExitWaitMs));
    ASSERT_TRUE(QFile::exists(SingleCopyGuard().lockPathFor(account.settingsFile())))
        << "the killed copy left its lock";

    auto next = launch();
    ASSERT_FALSE(mainWindow(*next).isEmpty());
    closeAndExpectCleanExit(*next);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

// Where nothing can be saved, a box says so once the window is there, before anything is
// edited; the close says it again, and Close ends the program.
class UnusableSavePlace;

struct UnusableCase {
    const char* name;
    // Makes the place unusable, with the wrapper to run the program in; false when it cannot
    // be made here.
    bool (*make)(UnusableSavePlace& test, QStringList& wrapper);
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableSavePlace : public ProgramTest, public testing::WithParamInterface<UnusableCase> {
public:
    using ProgramTest::account;
    using ProgramTest::asNobodyWhenRoot;
    using ProgramTest::extraEnvironment;
    using ProgramTest::giveAccountToNobody;

    // Nobody's closed folders and the deep home go with the account.
    void TearDown() override
    {
        for (const QString& folder : {account.home(), account.dataFolder()})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        test::runTool(QStringLiteral("rm"),
                      {QStringLiteral("-rf"), account.path(QString(200, u'd'))}, kExitWaitMs);
    }
};

// Folders with more characters than a path may have (4,446), made one part at a time.
QString deepHome(const QString& root)
{
    const QString part = QString(200, u'd');
    QByteArray made = QFile::encodeName(root);
    int fd = ::open(made.constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; fd >= 0 && i < 22; ++i) {
        const QByteArray name = QFile::encodeName(part);
        ::mkdirat(fd, name.constData(), 0755);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        made += '/' + name;
    }
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(made);
}

TEST_P(UnusableSavePlace, IsToldAtTheStartAndAgainAtTheClose)
{
    QStringList wrapper;
    ASSERT_TRUE(GetParam().make(*this, wrapper)) << "the place could not be made";
    auto app = launch(1, QStringLiteral("C.UTF-8"), {}, wrapper);
    const auto [main, warning] = mainWindowAndStartWarning(*app);
    ASSERT_FALSE(main.isEmpty()) << "no window with a warning over it";
    answerMessageBox(*app, warning, main);
    ASSERT_NO_FATAL_FAILURE(
        typeCloseAndGiveUpTheSave(*app, main, QStringLiteral("9"), "no message box at the close"));
    // A line for the start, then the close's (the store's first where it fails too).
    const QByteArray stderrBytes = app->readAllStandardError();
    SCOPED_TRACE(stderrBytes.right(3000).constData());
    const QList<QByteArray> errors = stderrBytes.split('\n');
    ASSERT_GE(errors.size(), 2);
    EXPECT_TRUE(errors[0].endsWith("using the default settings") ||
                errors[0].endsWith("the settings will not be saved"))
        << errors[0].constData();
    EXPECT_TRUE(std::any_of(errors.begin() + 1, errors.end(), [](const QByteArray& line) {
        return line.startsWith("sleevium: settings not saved to ");
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnusableSavePlace,
    testing::Values(UnusableCase{"AFileWhereTheFolderWouldBe",
                                 [](UnusableSavePlace& t, QStringList&) {
                                     const test::TestAccount& a = t.account;
                                     QFile blocker(a.dataFolder());
                                     return QDir().mkpath(a.documents()) &&
                                            blocker.open(QIODevice::WriteOnly) &&
                                            blocker.write("mine") == 4;
                                 }},
                    UnusableCase{"AReadOnlyHome",
                                 [](UnusableSavePlace& t, QStringList& wrapper) {
                                     const test::TestAccount& a = t.account;
                                     if (::geteuid() == 0 && !t.giveAccountToNobody())
                                         return false;
                                     wrapper = UnusableSavePlace::asNobodyWhenRoot();
                                     return ::chmod(QFile::encodeName(a.home()).constData(),
                                                    0555) == 0;
                                 }},
                    UnusableCase{"AReadOnlyDataFolder",
                                 [](UnusableSavePlace& t, QStringList& wrapper) {
                                     const test::TestAccount& a = t.account;
                                     if (!QDir().mkpath(a.dataFolder()))
                                         return false;
                                     if (::geteuid() == 0 && !t.giveAccountToNobody())
                                         return false;
                                     wrapper = UnusableSavePlace::asNobodyWhenRoot();
                                     return ::chmod(QFile::encodeName(a.dataFolder()).constData(),
                                                    0555) == 0;
                                 }},
                    UnusableCase{"APathTooLong",
                                 [](UnusableSavePlace& t, QStringList&) {
                                     const QString home = deepHome(t.account.root());
                                     if (home.isEmpty())
                                         return false;
                                     t.extraEnvironment.insert(QStringLiteral("HOME"), home);
                                     t.extraEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                                                               home + QStringLiteral("/.config"));
                                     return true;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file-size limit below the file's size: the save fails like on a full disk, the old
// file stays, the close says so once and the program ends normally.
TEST_F(ProgramTest, AFileSizeLimitFailsTheSaveWithoutKillingTheProgram)
{
    ASSERT_TRUE(QDir().mkpath(account.dataFolder()));
    QByteArray old = defaultFileBytes();
    old.replace(0, 4, "7.5");
    {
        QFile file(account.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    auto app =
        launch(1, QStringLiteral("C.UTF-8"), {},
               {QStringLiteral("prlimit"), QStringLiteral("--fsize=100"), QStringLiteral("--")});
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_NO_FATAL_FAILURE(
        typeCloseAndGiveUpTheSave(*app, main, QStringLiteral("9"), "no message box"));
    EXPECT_EQ(readAll(account.settingsFile()), old);
    const QByteArray errors = app->readAllStandardError();
    EXPECT_EQ(errors.count('\n'), 1) << errors.constData();
    EXPECT_TRUE(errors.startsWith("sleevium: settings not saved to ")) << errors.constData();
}

#ifdef SLEEVIUM_TEST_SESSION_MANAGER
// A signal or the end of the session leaves nobody to answer a message: a failed save is
// told on stderr only, and the program ends as always.
TEST_F(ProgramTest, AFailedSaveAtAnUnattendedEndGoesToStderrOnly)
{
    ASSERT_TRUE(QDir().mkpath(account.documents()));
    {
        QFile blocker(account.dataFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("mine");
    }
    for (const bool sessionEnd : {false, true}) {
        SCOPED_TRACE(sessionEnd ? "session end" : "SIGTERM");
        test::SessionManager session;
        if (sessionEnd) {
            ASSERT_TRUE(session.start()) << qPrintable(session.errorString());
        }
        auto app = launch(1, QStringLiteral("C.UTF-8"), sessionEnd ? session.address() : QString());
        if (sessionEnd) {
            ASSERT_TRUE(session.waitForClient()) << "the program did not join the session";
        }
        // The end comes while the start's warning is still up.
        ASSERT_FALSE(mainWindowAndStartWarning(*app).first.isEmpty());
        if (sessionEnd) {
            ASSERT_TRUE(session.saveYourself(true));
            session.die();
            EXPECT_TRUE(session.waitForClientGone());
        } else {
            ::kill(pid_t(app->processId()), SIGTERM);
        }
        expectCleanExit(*app);
        const QByteArray errors = app->readAllStandardError();
        EXPECT_EQ(errors.count('\n'), 2) << errors.constData();
        EXPECT_TRUE(errors.contains("sleevium: settings not saved to ")) << errors.constData();
    }
}
#endif

// Without a print service a print button says so at once, without the printer dialog, and
// the program runs on.
TEST_F(ProgramTest, APrintWithoutAPrintServiceIsToldWithoutThePrinterDialog)
{
    extraEnvironment.insert(QStringLiteral("CUPS_SERVER"), account.path(QStringLiteral("no-cups")));
    auto app = launch();
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(display.sendKeys(test::tabsToPrintCover1() << QStringLiteral("Return")));

    const QString box = waitForMessageBox(*app, main);
    ASSERT_FALSE(box.isEmpty()) << "no message box";
    EXPECT_TRUE(display
                    .waitForWindowsWhere(app->processId(), QStringLiteral("Print"),
                                         [](const QStringList& w) { return w.isEmpty(); })
                    .has_value())
        << "a printer dialog";
    const QString artefacts = QStringLiteral(SLEEVIUM_ARTEFACT_DIR);
    QDir().mkpath(artefacts);
    const QString shot = artefacts + QStringLiteral("/no-print-service-message.png");
    EXPECT_TRUE(display.screenshot(shot));
    std::printf("screenshot of the message: %s\n", qPrintable(shot));
    answerMessageBox(*app, box, main);
    EXPECT_EQ(app->state(), QProcess::Running);

    closeAndExpectCleanExit(*app);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

// The DVD sheet on cover 1 and cover 2's default place: cover 2 runs past the bottom of the
// landscape page. The page check says so after the printer dialog; Escape cancels, and no job
// reaches the printer.
TEST_F(ProgramTest, APageCheckCancelledSendsNoJob)
{
    test::CupsScheduler* scheduler = test::CupsEnvironment::scheduler();
    ASSERT_TRUE(scheduler);
    const int jobs = scheduler->jobCount();
    auto app = launch();
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    // Cover 1's drop-down has the focus: three down to "DVD Full Sheet", then eleven tabs to
    // "Print Cover 1 & 2".
    QStringList keys{QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")};
    for (int i = 0; i < 11; ++i)
        keys << QStringLiteral("Tab");
    ASSERT_TRUE(display.sendKeys(keys << QStringLiteral("Return")));
    const QStringList dialogs = display.waitForWindows(app->processId(), QStringLiteral("Print"));
    ASSERT_EQ(dialogs.size(), 1) << "no printer dialog";
    ASSERT_TRUE(display.activate(dialogs.first()));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));

    const QString box = waitForMessageBox(*app, main);
    ASSERT_FALSE(box.isEmpty()) << "no page check";
    ASSERT_TRUE(display.activate(box));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
    EXPECT_TRUE(display
                    .waitForWindowsWhere(app->processId(), kTitle,
                                         [&](const QStringList& w) { return !w.contains(box); })
                    .has_value())
        << "the page check stayed";
    EXPECT_EQ(scheduler->jobCount(), jobs);
    EXPECT_EQ(app->state(), QProcess::Running);
    closeAndExpectCleanExit(*app);
}

// High scaling on a small screen makes the window larger than the screen. Centred as ever,
// it is then kept inside the screen, its top-left corner first: the title bar and the menu
// stay on the screen, the window runs off at the right and the bottom.
struct FitCase {
    const char* name;
    QSize screen;
    const char* scaleFactor; // QT_SCALE_FACTOR, or null
    const char* resources;   // the root window's RESOURCE_MANAGER, or null
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ProgramOnASmallScreen : public ProgramTest, public testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override
    {
        display.setScreenSize(GetParam().screen);
        ProgramTest::SetUp();
    }
};

TEST_P(ProgramOnASmallScreen, TheTitleBarAndTheMenuStayOnTheScreen)
{
    const FitCase& c = GetParam();
    if (c.scaleFactor)
        extraEnvironment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(c.scaleFactor));
    if (c.resources) {
        ASSERT_TRUE(display
                        .run(QStringLiteral("xprop"),
                             // The type too: a fresh server has no such property yet.
                             {QStringLiteral("-root"), QStringLiteral("-f"),
                              QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("8s"),
                              QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"),
                              QLatin1String(c.resources)})
                        .ok);
    }
    auto app = launch();
    const QString window = mainWindow(*app);
    ASSERT_FALSE(window.isEmpty());

    // Where the frame belongs: centred, then inside the screen with its top-left corner first.
    const QSize screen = c.screen;
    const auto placed = [](int length, int screenLength) {
        return std::max(std::min((screenLength - length) / 2, screenLength - length), 0);
    };
    // Scaling rounds each of the frame's parts on its own.
    const int slack = c.scaleFactor ? 2 : 1;
    const auto inPlace = [&](const QRect& frame) {
        return !frame.isNull() &&
               std::abs(frame.left() - placed(frame.width(), screen.width())) <= slack &&
               std::abs(frame.top() - placed(frame.height(), screen.height())) <= slack;
    };
    QRect frame;
    for (int look = 0; look < 100 && !inPlace(frame); ++look)
        frame = display.frameGeometry(window);
    EXPECT_TRUE(inPlace(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                << frame.height();
    const QRect client = display.clientGeometry(window);
    EXPECT_GE(frame.left(), 0);
    EXPECT_GE(frame.top(), 0);
    EXPECT_GT(client.top(), frame.top()) << "a title bar";
    // The menu bar is the client area's first row.
    EXPECT_LT(client.top() + 20, screen.height());
    std::printf("%s: frame %d,%d %dx%d on %dx%d\n", c.name, frame.x(), frame.y(), frame.width(),
                frame.height(), screen.width(), screen.height());

    // The print buttons, off the screen or not, are reached by keys.
    const QString dialog = printerDialogByKeys(*app);
    ASSERT_FALSE(dialog.isEmpty()) << "no printer dialog";
    ASSERT_TRUE(display.activate(dialog));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(display
                    .waitForWindowsWhere(app->processId(), QStringLiteral("Print"),
                                         [](const QStringList& w) { return w.isEmpty(); })
                    .has_value());

    ASSERT_TRUE(display.activate(window));
    closeAndExpectCleanExit(*app);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ProgramOnASmallScreen,
    testing::Values(FitCase{"Scale150On1366x768", {1366, 768}, "1.5", nullptr},
                    // As xrdb writes it, with a tab: Qt reads no other form.
                    FitCase{"XftDpi192On1366x768", {1366, 768}, nullptr, "Xft.dpi:\t192"},
                    // Taller than the screen only: kept at the top, still centred across.
                    FitCase{"TooShortAt96Dpi", {1366, 500}, nullptr, nullptr},
                    // Fits: centred as ever.
                    FitCase{"FitsAt96Dpi", {1366, 768}, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, ResetAnsweredNoThenYes)
{
    auto app = launch();
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("7"));
    const qint64 pid = app->processId();

    // A message box of the program: a second window with the same caption, not seen before.
    QStringList seen = {main};
    const auto waitForNewBox = [&] {
        const auto windows = display.waitForWindowsWhere(pid, kTitle, [&](const QStringList& w) {
            return w.size() == 2 && w.contains(main) && !seen.contains(w[w[0] == main ? 1 : 0]);
        });
        if (!windows)
            return QString();
        const QString box = windows->at(windows->at(0) == main ? 1 : 0);
        seen << box;
        return box;
    };
    const auto waitForMainOnly = [&] {
        return display
            .waitForWindowsWhere(pid, kTitle,
                                 [&](const QStringList& w) { return w == QStringList{main}; })
            .has_value();
    };

    // No: the question goes and the program runs on, nothing written.
    ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+s"), QStringLiteral("r")}));
    ASSERT_FALSE(waitForNewBox().isEmpty()) << "no question";
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(waitForMainOnly());
    EXPECT_EQ(app->state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(account.settingsFile()));
    EXPECT_FALSE(QFile::exists(account.storeFile()));

    // Yes (the default button), then OK on the notice: the defaults are saved, not the 7.
    ASSERT_TRUE(display.activate(main));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+s"), QStringLiteral("r")}));
    ASSERT_FALSE(waitForNewBox().isEmpty()) << "no question";
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
    const QString notice = waitForNewBox();
    ASSERT_FALSE(notice.isEmpty()) << "no notice";
    EXPECT_FALSE(QFile::exists(account.settingsFile())) << "saved before the notice was read";
    ASSERT_TRUE(display.activate(notice));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
    expectCleanExit(*app);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
    EXPECT_EQ(account.stored(QStringLiteral("Skin/File")), QStringLiteral("none"));
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
}

// Memory that runs out while a chosen picture is loaded (the address space limited to 1 GiB,
// a picture whose decode needs almost all of it): the picture is refused with a message and
// the program goes on.
TEST_F(ProgramTest, APictureTooLargeForTheMemoryLeftIsRefusedAndTheProgramGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
    const QString picture = account.path(QStringLiteral("deep.png"));
    ASSERT_TRUE(test::writeFile(picture, test::pngOfZeros(11585, 11585, 16, 6)));
    // What the window tells, on stderr too.
    extraEnvironment.insert(QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("sleevium.app.info=true"));
    auto app = launch(1, QStringLiteral("C.UTF-8"), {},
                      {QStringLiteral("prlimit"), QStringLiteral("--as=%1").arg(qint64(1) << 30),
                       QStringLiteral("--")});
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("8"));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("ctrl+1")}));
    ASSERT_EQ(display.waitForWindows(app->processId(), QStringLiteral("Open")).size(), 1)
        << "no open dialog";
    ASSERT_TRUE(display.typeText(picture));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
    const QString box = waitForMessageBox(*app, main);
    ASSERT_FALSE(box.isEmpty()) << "no message for the refused picture";
    answerMessageBox(*app, box, main);
    EXPECT_EQ(app->state(), QProcess::Running);
    closeAndExpectCleanExit(*app);
    EXPECT_EQ(firstLine(readAll(account.settingsFile())), "8");
    EXPECT_TRUE(app->readAllStandardError().contains(
        "told: The picture \"" + QFile::encodeName(picture) +
        "\" was not loaded: not enough memory. The cover keeps its picture."));
}

// --- Files that never answer -------------------------------------------------------------

// A picture on a file system whose reads never answer (a FUSE mount of the tests' own): the
// window is not held by it. The window takes no input while it waits; a box offers Cancel
// once the read has sent nothing for the stall time; a close or a termination during the read
// saves and ends at once, leaving the read behind.
enum class StalledEnd { CancelInTheBox, CloseDuringTheRead, TerminationDuringTheRead };

const char* nameOf(StalledEnd end)
{
    switch (end) {
    case StalledEnd::CancelInTheBox:
        return "CancelInTheBox";
    case StalledEnd::CloseDuringTheRead:
        return "CloseDuringTheRead";
    case StalledEnd::TerminationDuringTheRead:
        break;
    }
    return "TerminationDuringTheRead";
}

void PrintTo(StalledEnd end, std::ostream* os) { *os << nameOf(end); }

class StalledRead : public ProgramTest, public testing::WithParamInterface<StalledEnd> {};

TEST_P(StalledRead, HoldsNeitherTheWindowNorItsEnd)
{
    if (const QString why = test::FuseMount::unavailableReason(); !why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    const StalledEnd end = GetParam();
    const QString backing = account.path(QStringLiteral("backing"));
    const QString share = account.path(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(backing) && QDir().mkpath(share));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(backing + QStringLiteral("/stall.png")));
    test::FuseMount mount;
    ASSERT_TRUE(mount.mount(backing, share, {{}, QStringLiteral("stall.png")}))
        << qPrintable(mount.errorString());
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer stops every thread before its check at the exit, and cannot stop one the
    // file system holds: the process would never end. No leak check here.
    extraEnvironment.insert(QStringLiteral("LSAN_OPTIONS"), qEnvironmentVariable("LSAN_OPTIONS") +
                                                                QStringLiteral(":detect_leaks=0"));
#endif

    auto app = launch();
    const QString main = mainWindow(*app);
    ASSERT_FALSE(main.isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("8"));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("ctrl+1")}));
    const QStringList dialogs = display.waitForWindows(app->processId(), QStringLiteral("Open"));
    ASSERT_EQ(dialogs.size(), 1) << "no open dialog";
    ASSERT_TRUE(display.typeText(share + QStringLiteral("/stall.png")));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
    ASSERT_TRUE(mount.waitForStalledRead(kExitWaitMs)) << "the picture was not read";

    switch (end) {
    case StalledEnd::CancelInTheBox: {
        // Typed while the window waits, before its box comes: taken by nobody.
        ASSERT_TRUE(display.sendKeys({QStringLiteral("9")}));
        const QString box = waitForMessageBox(*app, main);
        ASSERT_FALSE(box.isEmpty()) << "no box for the stalled read";
        answerMessageBox(*app, box, main, QStringLiteral("Escape"));
        EXPECT_EQ(app->state(), QProcess::Running);
        closeAndExpectCleanExit(*app);
        break;
    }
    case StalledEnd::CloseDuringTheRead:
        closeByWindowManager();
        expectCleanExit(*app);
        break;
    case StalledEnd::TerminationDuringTheRead:
        ::kill(pid_t(app->processId()), SIGTERM);
        expectCleanExit(*app);
        break;
    }
    EXPECT_EQ(firstLine(readAll(account.settingsFile())), "8");
    // The dialog's folder is the chosen file's, read or not.
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), share);
}

INSTANTIATE_TEST_SUITE_P(Ends, StalledRead,
                         testing::Values(StalledEnd::CancelInTheBox, StalledEnd::CloseDuringTheRead,
                                         StalledEnd::TerminationDuringTheRead),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// --- Broken settings files and stores --------------------------------------------------

// What sleevium.slv and Sleevium.conf may hold or be when something else wrote them; each
// run plants the same kind of damage as both. Each start must show the window, each close
// end normally; what is no number gets its default; a file that is not a regular one (for
// the store also one too large for Qt to read whole, or unreadable) is left as it was with
// one line on stderr, and the other is written all the same.
struct BrokenCase {
    const char* kind;
    friend std::ostream& operator<<(std::ostream& out, const BrokenCase& c)
    {
        return out << c.kind;
    }
};

// The default file with 7.5 as its first line: shows which start read what.
QByteArray fileWithFirstLine75()
{
    QByteArray bytes = defaultFileBytes();
    bytes.replace(0, 4, "7.5");
    return bytes;
}

// Any byte but those a number may start with, so that no line of it is a number.
QByteArray randomBytesWithoutNumbers(qsizetype count, quint32 seed)
{
    QByteArray bytes = test::pseudoRandomBytes(count, seed);
    for (char& c : bytes) {
        if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+' || c == ' ' ||
            c == '\t')
            c = '#';
    }
    return bytes;
}

// The bytes of a content kind; empty for the kinds that are not a file's content.
QByteArray brokenContent(const std::string& kind)
{
    if (kind == "binary garbage")
        return randomBytesWithoutNumbers(64 * 1024, 9);
    if (kind == "NULs")
        return QByteArray(4096, '\0');
    if (kind == "200 MB line")
        return QByteArray(200 * 1024 * 1024, 'x') + "\r\n";
    if (kind == "100000 lines")
        return QByteArray("line\n").repeated(100000);
    if (kind == "CR only")
        return fileWithFirstLine75().replace("\r\n", "\r");
    if (kind == "invalid UTF-8")
        return QByteArray(
            "\xc3\x28\r\n\xa0\xa1\r\n\xf0\x28\x8c\x28\r\n\xff\xfe\xfd\r\n\xed\xa0\x80\r\n");
    if (kind == "UTF-16 with BOM") {
        const QString text = QString::fromLatin1(fileWithFirstLine75());
        return QByteArray("\xff\xfe") +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    return {};
}

mode_t typeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class BrokenSettings : public ProgramTest, public testing::WithParamInterface<BrokenCase> {
protected:
    // Plants the damage under the name; the device node is the test's own.
    void plant(const std::string& kind, const QString& target, bool store)
    {
        const QByteArray targetName = QFile::encodeName(target);
        if (const QByteArray content = brokenContent(kind); !content.isEmpty()) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(content), content.size());
        } else if (kind == "link to a device node") {
            // The /dev/zero device, never the machine's own node.
            if (typeOf(node()) == 0) {
                ASSERT_EQ(
                    ::mknod(QFile::encodeName(node()).constData(), S_IFCHR | 0666, makedev(1, 5)),
                    0);
            }
            ASSERT_EQ(::symlink(QFile::encodeName(node()).constData(), targetName.constData()), 0);
        } else if (kind == "FIFO") {
            ASSERT_EQ(::mkfifo(targetName.constData(), 0600), 0);
        } else if (kind == "2 GB sparse file") {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64(2) << 30));
        } else if (kind == "unreadable file") {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(store ? QByteArray("[Default]\nPath=/nowhere\n") : fileWithFirstLine75());
            file.close();
            // Root's file to the program run as nobody; a user's own file closed to all.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(targetName.constData(), 0, 0), 0);
                ASSERT_EQ(::chmod(targetName.constData(), 0600), 0);
            } else {
                ASSERT_EQ(::chmod(targetName.constData(), 0), 0);
            }
        } else {
            FAIL() << "unknown kind";
        }
    }

    QString node() const { return account.path(QStringLiteral("zero-node")); }
};

TEST_P(BrokenSettings, StartsAndClosesGivingDefaultsToWhatIsNoNumber)
{
    const std::string kind = GetParam().kind;
    if (kind == "link to a device node" && ::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    ASSERT_TRUE(QDir().mkpath(account.dataFolder()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(account.storeFile()).path()));
    QStringList wrapper;
    if (kind == "unreadable file" && ::geteuid() == 0) {
        ASSERT_TRUE(giveAccountToNobody());
        wrapper = asNobodyWhenRoot();
    }
    ASSERT_NO_FATAL_FAILURE(plant(kind, account.settingsFile(), false));
    ASSERT_NO_FATAL_FAILURE(plant(kind, account.storeFile(), true));
    const mode_t storeType = typeOf(account.storeFile());
    const qint64 storeSize = QFileInfo(account.storeFile()).size();

    QElapsedTimer started;
    started.start();
    auto app = launch(1, QStringLiteral("C.UTF-8"), {}, wrapper);
    const QString window = mainWindow(*app);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    // For the record only; nothing here depends on it.
    std::printf("[ measured ] %s: window after %lld ms\n", kind.c_str(), started.elapsed());

    const bool notRegular = kind == "link to a device node" || kind == "FIFO";
    const bool fileLeftAlone = notRegular;
    const bool storeLeftAlone = notRegular || kind == "200 MB line" || kind == "2 GB sparse file" ||
                                kind == "unreadable file";
    // A save that did not happen is told in a message box before the program ends.
    bool told = false;
    if (fileLeftAlone || storeLeftAlone) {
        const QString box = closeAndWaitForMessageBox(*app, window);
        told = !box.isEmpty();
        if (told)
            answerWithClose(*app, box);
    }
    if (told)
        ASSERT_NO_FATAL_FAILURE(expectCleanExit(*app));
    else
        ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit(*app));
    EXPECT_EQ(told, fileLeftAlone || storeLeftAlone);
    const QByteArray errors = app->readAllStandardError();

    EXPECT_EQ(errors.count('\n'), int(fileLeftAlone) + int(storeLeftAlone)) << errors.constData();
    EXPECT_EQ(errors.contains("sleevium: settings not saved to "), fileLeftAlone)
        << errors.constData();
    EXPECT_EQ(errors.contains("sleevium: cannot store the working directory setting: "),
              storeLeftAlone)
        << errors.constData();

    if (fileLeftAlone) {
        EXPECT_EQ(typeOf(account.settingsFile()), kind == "FIFO" ? S_IFIFO : S_IFLNK);
    } else {
        // The save keeps the file's mode: a user's own closed file is opened for reading here.
        if (kind == "unreadable file" && ::geteuid() != 0)
            QFile::setPermissions(account.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        // Only the lines that are numbers were taken; an unreadable file was not read.
        EXPECT_EQ(readAll(account.settingsFile()),
                  kind == "CR only" ? fileWithFirstLine75() : defaultFileBytes());
    }
    if (storeLeftAlone) {
        EXPECT_EQ(typeOf(account.storeFile()), storeType);
        if (storeType == S_IFREG) {
            EXPECT_EQ(QFileInfo(account.storeFile()).size(), storeSize);
        }
        if (kind == "unreadable file") {
            EXPECT_TRUE(errors.contains("it cannot be read")) << errors.constData();
        }
    } else {
        EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
    }
    if (kind == "link to a device node") {
        EXPECT_EQ(typeOf(node()), mode_t(S_IFCHR));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenSettings,
                         testing::Values(BrokenCase{"binary garbage"}, BrokenCase{"NULs"},
                                         BrokenCase{"200 MB line"}, BrokenCase{"100000 lines"},
                                         BrokenCase{"CR only"}, BrokenCase{"invalid UTF-8"},
                                         BrokenCase{"UTF-16 with BOM"},
                                         BrokenCase{"link to a device node"}, BrokenCase{"FIFO"},
                                         BrokenCase{"unreadable file"},
                                         BrokenCase{"2 GB sparse file"}),
                         [](const auto& info) { return test::testNameOf(info.param.kind); });

} // namespace
