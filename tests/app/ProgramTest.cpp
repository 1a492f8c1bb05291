// The built program as a user meets it: a real X server with a window manager, keys typed
// through the server, and the files it leaves behind. Each test has its own display and its
// own HOME, XDG folders and working directory.

#include "SessionManager.h"
#include "TestEnvironment.h"
#include "XDisplay.h"
#include "cover/CoverGeometryDefaults.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace sleevium;
using test::XDisplay;

namespace {

const QString kTitle = QStringLiteral("Sleevium 8.31");
constexpr int kExitWaitMs = 30000;

QByteArray defaultFileBytes(QChar decimalSeparator = u'.')
{
    CoverGeometryTable table;
    CoverGeometryDefaults::resetToDefaults(table);
    return SettingsFile::serialize(table, decimalSeparator);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line of the settings file: cover 1's width of the first type.
QByteArray firstLine(const QByteArray& bytes) { return bytes.left(bytes.indexOf("\r\n")); }

// One user's account: home, configuration, runtime folder and a working directory.
class Account {
public:
    QTemporaryDir root;

    QString home() const { return root.filePath(QStringLiteral("home")); }
    QString config() const { return home() + QStringLiteral("/.config"); }
    QString runtime() const { return root.filePath(QStringLiteral("runtime")); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QString dataFolder() const { return documents() + QStringLiteral("/Sleevium"); }
    QString settingsFile() const { return dataFolder() + QStringLiteral("/sleevium.slv"); }
    QString storeFile() const { return config() + QStringLiteral("/Sleevium/Sleevium.conf"); }
    QString workDir(int n) const { return root.filePath(QStringLiteral("work%1").arg(n)); }

    bool prepare() const
    {
        QDir dir;
        bool ok = dir.mkpath(config()) && dir.mkpath(runtime()) && dir.mkpath(workDir(1)) &&
                  dir.mkpath(workDir(2));
        return ok && QFile::setPermissions(runtime(),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString stored(const QString& key) const
    {
        return QSettings(storeFile(), QSettings::IniFormat).value(key).toString();
    }
};

class ProgramTest : public testing::Test {
protected:
    XDisplay display;
    Account account;

    void SetUp() override
    {
        ASSERT_TRUE(account.root.isValid());
        ASSERT_TRUE(account.prepare());
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
    }

    std::unique_ptr<QProcess> launch(int workDir = 1,
                                     const QString& locale = QStringLiteral("C.UTF-8"),
                                     const QString& sessionManager = {},
                                     const QStringList& wrapper = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env =
            display.clientEnvironment(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("HOME"), account.home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), account.config());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), account.runtime());
        env.insert(QStringLiteral("XDG_DATA_HOME"), account.home() + QStringLiteral("/.local"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), account.home() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("LC_ALL"), locale);
        // No print scheduler: the machine's own is not asked for its printers.
        env.insert(QStringLiteral("CUPS_SERVER"), account.root.filePath(QStringLiteral("no-cups")));
        if (!sessionManager.isEmpty())
            env.insert(QStringLiteral("SESSION_MANAGER"), sessionManager);
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(account.workDir(workDir));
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

    // A close through the window manager: openbox turns Alt+F4 into WM_DELETE_WINDOW.
    void closeByWindowManager() { ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+F4")})); }

    static void expectCleanExit(QProcess& process)
    {
        ASSERT_TRUE(process.waitForFinished(kExitWaitMs)) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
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

    // The look, for a person to check.
    const QString artefacts = QStringLiteral(SLEEVIUM_ARTEFACT_DIR);
    QDir().mkpath(artefacts);
    const QString shot = artefacts + QStringLiteral("/main-window.png");
    EXPECT_TRUE(display.screenshot(shot));
    std::printf("screenshot of the main window: %s\n", qPrintable(shot));

    closeByWindowManager();
    expectCleanExit(*app);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
    EXPECT_TRUE(app->readAllStandardError().isEmpty());
}

TEST_F(ProgramTest, AChangeSurvivesACloseAndIsLostOnExit)
{
    auto first = launch(1);
    ASSERT_FALSE(mainWindow(*first).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("7.5"));
    closeByWindowManager();
    expectCleanExit(*first);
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

    auto third = launch(2);
    ASSERT_FALSE(mainWindow(*third).isEmpty());
    closeByWindowManager();
    expectCleanExit(*third);
    EXPECT_EQ(readAll(account.settingsFile()), saved);
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(2));
}

TEST_F(ProgramTest, TheUsersDecimalCommaGoesIntoTheFile)
{
    auto app = launch(1, QStringLiteral("de_DE.UTF-8"));
    ASSERT_FALSE(mainWindow(*app).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("7,5"));
    closeByWindowManager();
    expectCleanExit(*app);
    QByteArray expected = defaultFileBytes(u',');
    expected.replace(0, 4, "7,5");
    EXPECT_EQ(readAll(account.settingsFile()), expected);
}

TEST_F(ProgramTest, TerminationBySignalSavesLikeAClose)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QFile::remove(account.settingsFile());
        auto app = launch();
        ASSERT_FALSE(mainWindow(*app).isEmpty());
        typeIntoFirstSizeBox(QStringLiteral("8"));
        ::kill(pid_t(app->processId()), signal);
        expectCleanExit(*app);
        EXPECT_EQ(firstLine(readAll(account.settingsFile())), "8");
    }
}

TEST_F(ProgramTest, TheEndOfTheSessionSavesButACheckpointDoesNot)
{
    test::SessionManager session;
    ASSERT_TRUE(session.start()) << qPrintable(session.errorString());
    auto app = launch(1, QStringLiteral("C.UTF-8"), session.address());
    ASSERT_TRUE(session.waitForClient()) << "the program did not join the session";
    ASSERT_FALSE(mainWindow(*app).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("8"));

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
    closeByWindowManager();
    expectCleanExit(*first);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

TEST_F(ProgramTest, ALockLeftByAKilledCopyDoesNotBlock)
{
    auto killed = launch();
    ASSERT_FALSE(mainWindow(*killed).isEmpty());
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(kExitWaitMs));
    ASSERT_FALSE(QDir(account.runtime()).isEmpty()) << "the killed copy left its lock";

    auto next = launch();
    ASSERT_FALSE(mainWindow(*next).isEmpty());
    closeByWindowManager();
    expectCleanExit(*next);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

TEST_F(ProgramTest, AFileWhereTheFolderWouldBeIsLeftAlone)
{
    ASSERT_TRUE(QDir().mkpath(account.documents()));
    {
        QFile blocker(account.dataFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("mine");
    }
    auto app = launch();
    ASSERT_FALSE(mainWindow(*app).isEmpty());
    closeByWindowManager();
    expectCleanExit(*app);
    EXPECT_TRUE(QFileInfo(account.dataFolder()).isFile());
    EXPECT_EQ(readAll(account.dataFolder()), "mine");
    // One line at start (no folder) and one at the close (nothing saved).
    EXPECT_EQ(app->readAllStandardError().count('\n'), 2);
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir(1));
}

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
    ASSERT_FALSE(mainWindow(*app).isEmpty());
    typeIntoFirstSizeBox(QStringLiteral("9"));
    closeByWindowManager();
    expectCleanExit(*app);
    EXPECT_EQ(readAll(account.settingsFile()), old);
    const QByteArray errors = app->readAllStandardError();
    EXPECT_EQ(errors.count('\n'), 1) << errors.constData();
    EXPECT_TRUE(errors.startsWith("sleevium: settings not saved to ")) << errors.constData();
}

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

} // namespace
