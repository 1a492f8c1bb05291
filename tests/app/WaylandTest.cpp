// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a Wayland desktop: a headless weston of the test's own, no X server.
// The compositor has no input and offers no way to look at its windows, so the program's
// own protocol log (WAYLAND_DEBUG=client) shows what it asked the compositor for.

#include "ChildProcess.h"
#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "WaylandCompositor.h"
#include "WaylandProtocolLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace sleevium;

namespace {

using test::defaultFileBytes;
using test::readAll;

using test::kTitle;
constexpr int kWaitMs = 30000;

class WaylandTest : public testing::Test {
protected:
    test::WaylandCompositor compositor;
    test::TestAccount account;

    void SetUp() override
    {
        ASSERT_TRUE(account.isValid());
        ASSERT_TRUE(compositor.start()) << qPrintable(compositor.errorString());
    }

    std::unique_ptr<QProcess> launch(bool protocolLog)
    {
        auto process = std::make_unique<QProcess>();
        // The compositor's runtime folder, which holds its socket, over the account's.
        QProcessEnvironment env = compositor.clientEnvironment(
            account.environment(QProcessEnvironment::systemEnvironment()));
        env.remove(QStringLiteral("WAYLAND_DEBUG"));
        if (protocolLog)
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
#if defined(__SANITIZE_ADDRESS__)
        // A plugin of Qt's Wayland platform sometimes leaves a block behind and is unloaded
        // before the leak check, which then cannot name it to suppress it: no leak check here.
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   env.value(QStringLiteral("LSAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
#endif
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(account.workDir());
        process->start(test::programPath(), {});
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    static void expectCleanExit(QProcess& process) { test::expectCleanExit(process, kWaitMs); }
};

TEST_F(WaylandTest, TheWindowAppearsASecondCopyEndsAndATerminationSaves)
{
    auto first = launch(true);
    test::WaylandProtocolLog log;
    ASSERT_TRUE(log.readUntilToplevel(*first, kTitle, kWaitMs))
        << "no toplevel titled " << qPrintable(kTitle) << " with a committed buffer";

    auto second = launch(false);
    expectCleanExit(*second);
    EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
    EXPECT_EQ(second->readAllStandardError(), QByteArray());
    EXPECT_FALSE(QFile::exists(account.settingsFile()));
    EXPECT_EQ(first->state(), QProcess::Running);

    ::kill(pid_t(first->processId()), SIGTERM);
    expectCleanExit(*first);
    log.add(first->readAllStandardError() + '\n');
    const QByteArray saved = readAll(account.settingsFile());
    EXPECT_EQ(saved.count("\r\n"), 104);
    EXPECT_EQ(saved, defaultFileBytes());
    // Nothing but the protocol: no warning of Qt's about what Wayland does not allow.
    EXPECT_EQ(log.otherLines().join(u'\n'), QString());
    EXPECT_TRUE(first->readAllStandardOutput().isEmpty());
}

// The compositor goes away under the program (it crashed, the session ended without asking
// its clients): Qt ends the program at once, and the settings are saved first.
TEST_F(WaylandTest, ALostCompositorSavesBeforeTheEnd)
{
    auto app = launch(true);
    test::WaylandProtocolLog log;
    ASSERT_TRUE(log.readUntilToplevel(*app, kTitle, kWaitMs))
        << "no toplevel titled " << qPrintable(kTitle) << " with a committed buffer";
    compositor.end();
    ASSERT_TRUE(app->waitForFinished(kWaitMs)) << "the program did not end";
    const QByteArray said = app->readAllStandardError();
    SCOPED_TRACE(said.right(3000).constData());
    SCOPED_TRACE(app->exitCode());
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit) << "Qt's own end, not a crash";
    EXPECT_EQ(readAll(account.settingsFile()), defaultFileBytes());
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), account.workDir());
}

} // namespace
