// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a Wayland desktop: a headless weston of the test's own, no X server.
// The compositor has no input and offers no way to look at its windows, so the program's
// own protocol log (WAYLAND_DEBUG=client) shows what it asked the compositor for.

#include "TestEnvironment.h"
#include "TestFiles.h"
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

const QString kTitle = QStringLiteral("Sleevium 8.31");
constexpr int kWaitMs = 30000;

class WaylandTest : public testing::Test {
protected:
    test::WaylandCompositor compositor;
    QTemporaryDir root;

    QString home() const { return root.filePath(QStringLiteral("home")); }
    QString settingsFile() const
    {
        return home() + QStringLiteral("/Documents/Sleevium/sleevium.slv");
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/.config")));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("work"))));
        ASSERT_TRUE(compositor.start()) << qPrintable(compositor.errorString());
    }

    std::unique_ptr<QProcess> launch(bool protocolLog)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env =
            compositor.clientEnvironment(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("CUPS_SERVER"), root.filePath(QStringLiteral("no-cups")));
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
        process->setWorkingDirectory(root.filePath(QStringLiteral("work")));
        process->start(test::programPath(), {});
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    static void expectCleanExit(QProcess& process)
    {
        ASSERT_TRUE(process.waitForFinished(kWaitMs)) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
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
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_EQ(first->state(), QProcess::Running);

    ::kill(pid_t(first->processId()), SIGTERM);
    expectCleanExit(*first);
    log.add(first->readAllStandardError() + '\n');
    const QByteArray saved = readAll(settingsFile());
    EXPECT_EQ(saved.count("\r\n"), 104);
    EXPECT_EQ(saved, defaultFileBytes());
    // Nothing but the protocol: no warning of Qt's about what Wayland does not allow.
    EXPECT_EQ(log.otherLines().join(u'\n'), QString());
    EXPECT_TRUE(first->readAllStandardOutput().isEmpty());
}

} // namespace
