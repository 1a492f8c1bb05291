// SPDX-License-Identifier: GPL-3.0-or-later
// The built program under faults a user's machine deals out: a kill at any moment of the
// save, many copies started at once, and kills during start-up. One X server serves all the
// cycles of a test; counts come from the environment so that a long run is the same test.
//
//   SLEEVIUM_KILL_CYCLES     closes killed around the save (200)
//   SLEEVIUM_RESTART_CYCLES  starts killed at a random moment (100)
//   SLEEVIUM_CAMPAIGN_SEED   the random seed, printed by every run, to repeat one

#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "XDisplay.h"
#include "platform/SingleCopyGuard.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sleevium;
using test::XDisplay;

namespace {

using test::defaultFileBytes;
using test::readAll;

const QString kTitlePattern = u'^' + QRegularExpression::escape(test::kTitle) + u'$';
constexpr int kWaitMs = 30000;
// Between two looks at the window list: a start takes a few hundred milliseconds.
constexpr int kPollMs = 10;

int countFromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

std::mt19937 seededGenerator()
{
    bool ok = false;
    unsigned seed = unsigned(qEnvironmentVariableIntValue("SLEEVIUM_CAMPAIGN_SEED", &ok));
    if (!ok)
        seed = std::random_device{}();
    std::printf("SLEEVIUM_CAMPAIGN_SEED=%u\n", seed);
    return std::mt19937(seed);
}

QByteArray withFirstLine(const QByteArray& bytes, const QByteArray& line)
{
    return line + bytes.mid(bytes.indexOf("\r\n"));
}

class CampaignTest : public testing::Test {
protected:
    XDisplay display;
    test::TestAccount account;

    void SetUp() override
    {
        ASSERT_TRUE(account.isValid());
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
    }

    QProcessEnvironment environment() const
    {
        return account.environment(
            display.clientEnvironment(QProcessEnvironment::systemEnvironment()));
    }

    std::unique_ptr<QProcess> launch(const QString& program = test::programPath(),
                                     const QStringList& arguments = {}, const QString& input = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        if (!input.isEmpty())
            process->setStandardInputFile(input);
        process->setWorkingDirectory(account.workDir());
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    // The program's visible main windows; of one process, or of all when pid is 0.
    QStringList windows(qint64 pid = 0) const
    {
        QStringList arguments = {QStringLiteral("search"), QStringLiteral("--onlyvisible")};
        if (pid != 0)
            arguments << QStringLiteral("--pid") << QString::number(pid);
        arguments << QStringLiteral("--name") << kTitlePattern;
        return display.run(QStringLiteral("xdotool"), arguments)
            .output.split(u'\n', Qt::SkipEmptyParts);
    }

    // The main window once it is there; empty when it does not come or the process ends.
    QString waitForWindow(QProcess& process) const
    {
        QElapsedTimer waited;
        waited.start();
        // waitForFinished both waits between looks and notices a process that has ended.
        while (waited.elapsed() < kWaitMs && process.state() == QProcess::Running) {
            const QStringList found = windows(process.processId());
            if (!found.isEmpty())
                return found.first();
            process.waitForFinished(kPollMs);
        }
        return {};
    }

    // Focuses the window and puts `text` into the first size box. (A window named in the
    // same xdotool call would get the keys sent to it instead of typed.)
    bool typeIntoFirstSizeBox(const QString& window, const QString& text) const
    {
        return display.activate(window) &&
               display
                   .run(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("1"),
                         QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("type"),
                         QStringLiteral("--delay"), QStringLiteral("1"), text})
                   .ok;
    }

    // Starts a close through the window manager without waiting: the save runs while the
    // tool is still ending, so the kill has to be aimed from the tool's start.
    std::unique_ptr<QProcess> startClose() const
    {
        auto tool = std::make_unique<QProcess>();
        tool->setProcessEnvironment(
            display.clientEnvironment(QProcessEnvironment::systemEnvironment()));
        tool->start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        return tool;
    }

    // For a start whose window did not come: how far it got.
    QString whyNoWindow(QProcess& process) const
    {
        if (process.state() != QProcess::Running)
            return QStringLiteral("the start ended by itself, exit code %1")
                .arg(process.exitCode());
        QString states;
        const QStringList all =
            display
                .run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"),
                                                 QString::number(process.processId()),
                                                 QStringLiteral("--name"), kTitlePattern})
                .output.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& window : all) {
            const QString info =
                display.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}).output;
            const qsizetype at = info.indexOf(QStringLiteral("Map State:"));
            states += u' ' + window + u' ' + info.mid(at, info.indexOf(u'\n', at) - at);
        }
        return QStringLiteral("running without a visible window; its windows:") + states;
    }

    // What the data folder holds besides the settings file and the lock every copy takes
    // beside it.
    QStringList strayFiles() const
    {
        QStringList names =
            QDir(account.dataFolder())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.removeAll(SettingsFile::fileName());
        names.removeAll(QStringLiteral(".sleevium.lock"));
        return names;
    }
};

// A width for the next cycle, within the size box's limit of 30 and never the one before.
QString nextWidth(const QByteArray& firstLine, std::mt19937& random)
{
    QString width;
    do {
        width = QStringLiteral("%1.%2")
                    .arg(std::uniform_int_distribution<int>(1, 29)(random))
                    .arg(std::uniform_int_distribution<int>(100, 999)(random));
    } while (width.toLatin1() == firstLine);
    return width;
}

// The kill cycles are shared out among a few copies of the test, each with its own server
// and account, which ctest runs side by side.
constexpr int kKillShards = 4;

class KillDuringSaveTest : public CampaignTest, public testing::WithParamInterface<int> {};

// Each cycle: start, type a new width, start the close, SIGKILL after a random delay, so
// kills land before, during and after the save; a cycle whose program ended first checks
// the clean close.
TEST_P(KillDuringSaveTest, AKillAroundTheSaveLeavesTheOldOrTheNewFile)
{
    const int all = countFromEnvironment("SLEEVIUM_KILL_CYCLES", 200);
    const int cycles = all / kKillShards + (GetParam() < all % kKillShards ? 1 : 0);
    std::mt19937 random = seededGenerator();
    ASSERT_TRUE(QDir().mkpath(account.dataFolder()));
    ASSERT_TRUE(test::writeFile(account.settingsFile(), defaultFileBytes()));

    // Where to aim the kills, from the start of the close: later after a kill that came
    // before the save, earlier after one that came too late, so the kills gather around the
    // end of the program with the save just before it. Nothing is judged by it.
    double closeMicros = 20000;
    int killedOld = 0, killedNew = 0, endedNew = 0, killsLeavingFiles = 0, startsWithLeftovers = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        const QByteArray before = readAll(account.settingsFile());
        ASSERT_EQ(before.count("\r\n"), SettingsFile::kLineCount);
        const QString width = nextWidth(before.left(before.indexOf("\r\n")), random);
        const QByteArray after = withFirstLine(before, width.toLatin1());
        ASSERT_NE(after, before);

        auto app = launch();
        const QString window = waitForWindow(*app);
        ASSERT_FALSE(window.isEmpty()) << qPrintable(whyNoWindow(*app));
        // The start after a kill has cleared what the save left behind.
        const QStringList leftovers = strayFiles();
        if (!leftovers.isEmpty())
            ++startsWithLeftovers;
        EXPECT_EQ(leftovers.join(u' '), QString());

        const int delayMicros = std::uniform_int_distribution<int>(int(closeMicros * 0.6),
                                                                   int(closeMicros * 1.4))(random);
        ASSERT_TRUE(typeIntoFirstSizeBox(window, width));
        auto close = startClose();
        ::usleep(useconds_t(delayMicros));
        ::kill(pid_t(app->processId()), SIGKILL);
        ASSERT_TRUE(app->waitForFinished(kWaitMs));
        ASSERT_TRUE(close->waitForFinished(kWaitMs));

        const QByteArray now = readAll(account.settingsFile());
        const bool killed = app->exitStatus() == QProcess::CrashExit;
        if (!killed) {
            closeMicros *= 0.93;
            EXPECT_EQ(app->exitCode(), 0) << app->readAllStandardError().constData();
            EXPECT_EQ(now, after) << "a clean close saved something else";
            ++endedNew;
        } else if (now == before) {
            // A close that got lost would otherwise push the aim out without end.
            closeMicros = std::min(closeMicros * 1.07, 250000.0);
            ++killedOld;
        } else {
            EXPECT_EQ(now, after) << "neither the old nor the new file:\n" << now.constData();
            ++killedNew;
        }
        for (const QString& name : strayFiles()) {
            if (!leftovers.contains(name)) {
                ++killsLeavingFiles;
                break;
            }
        }
        // The store is replaced whole as well: it always reads.
        EXPECT_EQ(QSettings(account.storeFile(), QSettings::IniFormat).status(),
                  QSettings::NoError);
        if (testing::Test::HasFatalFailure())
            return;
    }

    auto last = launch();
    ASSERT_FALSE(waitForWindow(*last).isEmpty());
    EXPECT_EQ(strayFiles().join(u' '), QString());
    last->kill();
    last->waitForFinished(kWaitMs);
    std::printf("%d cycles: killed with the old file %d, killed with the new file %d, ended "
                "before the kill %d; kills that left a file %d, starts that found one %d; "
                "kills aimed at %.1f ms\n",
                cycles, killedOld, killedNew, endedNew, killsLeavingFiles, startsWithLeftovers,
                closeMicros / 1000);
}

INSTANTIATE_TEST_SUITE_P(Shards, KillDuringSaveTest, testing::Range(0, kKillShards));

// Copies held at a barrier and let go together: each waits reading a FIFO that the test
// holds open, and the test's close gives them all the end of input at the same moment. One
// wins the lock and shows its window, every other ends at once without a word.
TEST_F(CampaignTest, TwentyCopiesStartedTogetherLeaveOneWindow)
{
    constexpr int kCopies = 20;
    const QString gate = account.path(QStringLiteral("gate"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    // Read and write: the open does not wait for a reader, and it counts as a writer.
    const int holder = ::open(QFile::encodeName(gate).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < kCopies; ++i)
        copies.push_back(launch(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("read x; exec \"$0\""), test::programPath()},
            gate));
    // Each waits in its read of the pipe.
    const auto atGate = [&](QProcess& copy) {
        return readAll(QStringLiteral("/proc/%1/wchan").arg(copy.processId()))
            .contains("pipe_read");
    };
    QElapsedTimer waited;
    waited.start();
    while (!std::all_of(copies.begin(), copies.end(), [&](auto& c) { return atGate(*c); }))
        ASSERT_LT(waited.elapsed(), kWaitMs) << "the copies did not reach the gate";
    ::close(holder);

    // The losers end; the winner is the one left running.
    waited.restart();
    std::vector<QProcess*> running;
    do {
        running.clear();
        for (auto& copy : copies) {
            if (copy->state() != QProcess::NotRunning && !copy->waitForFinished(1))
                running.push_back(copy.get());
        }
    } while (running.size() > 1 && waited.elapsed() < kWaitMs);
    ASSERT_EQ(running.size(), 1u) << "copies running on";
    QProcess* winner = running.front();
    for (auto& copy : copies) {
        if (copy.get() == winner)
            continue;
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0);
        EXPECT_EQ(copy->readAllStandardError().toStdString(), "");
    }
    ASSERT_NE(winner, nullptr) << "no copy runs";
    ASSERT_FALSE(waitForWindow(*winner).isEmpty());
    EXPECT_EQ(windows().size(), 1);
    ::kill(pid_t(winner->processId()), SIGTERM);
    ASSERT_TRUE(winner->waitForFinished(kWaitMs));
    EXPECT_EQ(winner->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(winner->exitCode(), 0);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
}

// A kill anywhere in the start-up (before the lock, holding it, with the window up) never
// makes the next start take itself for a second copy: every start runs until it is killed.
TEST_F(CampaignTest, StartsKilledAtRandomNeverBlockTheNext)
{
    const int cycles = countFromEnvironment("SLEEVIUM_RESTART_CYCLES", 100);
    std::mt19937 random = seededGenerator();
    double startMicros = 300000;
    int withWindow = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        auto app = launch();
        QElapsedTimer sinceStart;
        sinceStart.start();
        // Every fourth start is seen to its window first, which also measures a start.
        if (cycle % 4 == 0) {
            ASSERT_FALSE(waitForWindow(*app).isEmpty()) << qPrintable(whyNoWindow(*app));
            startMicros = 0.5 * startMicros + 0.5 * double(sinceStart.nsecsElapsed() / 1000);
            ++withWindow;
        } else {
            ::usleep(useconds_t(std::uniform_int_distribution<int>(0, int(startMicros))(random)));
        }
        const qint64 pid = app->processId();
        ::kill(pid_t(pid), SIGKILL);
        ASSERT_TRUE(app->waitForFinished(kWaitMs));
        EXPECT_EQ(app->exitStatus(), QProcess::CrashExit) << "the start ended by itself";
        // A start killed while openbox took its window in can leave openbox blind to the
        // next start's window, which gets the same id.
        ASSERT_TRUE(display.forgetKilledClients(pid)) << qPrintable(display.errorString());
        if (testing::Test::HasFatalFailure())
            return;
    }

    auto last = launch();
    ASSERT_FALSE(waitForWindow(*last).isEmpty());
    ::kill(pid_t(last->processId()), SIGTERM);
    ASSERT_TRUE(last->waitForFinished(kWaitMs));
    EXPECT_EQ(last->exitCode(), 0);
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
    std::printf("%d starts killed, %d of them with the window up\n", cycles, withWindow);
}

// What a kill in the middle of taking over a dead copy's lock left behind, before the lock
// was the kernel's: the dead copy's lock file and the empty marker of the takeover. The
// starts after it took the marker for a live copy's and ended at once.
TEST_F(CampaignTest, WhatAKilledTakeoverLeftDoesNotBlock)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(account.settingsFile()).absolutePath()));
    const QString lock = SingleCopyGuard().lockPathFor(account.settingsFile());
    ASSERT_FALSE(lock.isEmpty());
    ASSERT_TRUE(test::writeFile(lock, "2147483646\nsleevium\n" +
                                          QSysInfo::machineHostName().toUtf8() + "\n"));
    ASSERT_TRUE(test::writeFile(lock + QStringLiteral(".rmlock"), {}));
    auto app = launch();
    ASSERT_FALSE(waitForWindow(*app).isEmpty()) << "the start took itself for a second copy";
    ::kill(pid_t(app->processId()), SIGTERM);
    ASSERT_TRUE(app->waitForFinished(kWaitMs));
    EXPECT_EQ(app->exitCode(), 0);
}

} // namespace
