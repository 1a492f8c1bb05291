// SPDX-License-Identifier: GPL-3.0-or-later
// Where the session bus is looked for, each case in a probe process of its own with an
// environment made for it: a bus the environment names, a user bus socket, D-Bus's helper
// for the X display (a stand-in that notes it was run), or nothing at all.

#include "TestNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 60000;

struct BusCase {
    const char* description;
    bool addressNamed;
    bool userSocket;
    bool display;
    bool helperInstalled;
    const char* route;
    const char* address; // what the probe sees once the route is settled
    bool helperRuns;
};

void PrintTo(const BusCase& c, std::ostream* os) { *os << c.description; }

class SessionBusRouteTest : public testing::TestWithParam<BusCase> {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // A socket file no server listens on: a connection to it fails at once.
    bool makeDeadSocket(const QString& file) const
    {
        const QByteArray name = QFile::encodeName(file);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }

    // Stands in for dbus-launch: notes that it ran, finds no bus.
    bool makeHelper(const QString& folder) const
    {
        QFile helper(folder + QStringLiteral("/dbus-launch"));
        if (!helper.open(QIODevice::WriteOnly))
            return false;
        helper.write("#!/bin/sh\n: > '" + QFile::encodeName(path(QStringLiteral("helper-ran"))) +
                     "'\nexit 1\n");
        helper.close();
        return helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_P(SessionBusRouteTest, TheRouteIsWhereDBusWouldLookAndNoneForksNothing)
{
    const BusCase& c = GetParam();
    // The machine's own helper would be run in place of the stand-in, and cannot be hidden.
    if (::access("/usr/bin/dbus-launch", X_OK) == 0)
        GTEST_SKIP() << "dbus-launch is installed on this machine";
    ASSERT_TRUE(dir.isValid());
    const QString bin = path(QStringLiteral("bin"));
    const QString runtime = path(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(runtime));
    if (c.helperInstalled) {
        ASSERT_TRUE(makeHelper(bin));
    }
    if (c.userSocket) {
        ASSERT_TRUE(makeDeadSocket(runtime + QStringLiteral("/bus")));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("PATH"), bin);
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString namedAddress = QStringLiteral("unix:path=") + path(QStringLiteral("no-bus"));
    if (c.addressNamed)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), namedAddress);
    if (c.display)
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(SLEEVIUM_SESSION_BUS_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(kWaitMs)) << "the probe hung";
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    const QStringList lines =
        QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QString address =
        QString::fromLatin1(c.address).replace(QStringLiteral("NAMED"), namedAddress);
    const QStringList expected = {
        QStringLiteral("route ") + QLatin1String(c.route),
        QStringLiteral("address ") + address,
        QStringLiteral("connected no"),
    };
    EXPECT_EQ(lines.mid(0, 3).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(QFile::exists(path(QStringLiteral("helper-ran"))), c.helperRuns);
    if (!c.helperRuns) {
        EXPECT_EQ(lines.value(3).toStdString(), "children 0") << "D-Bus forked for nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, SessionBusRouteTest,
                         testing::Values(BusCase{"the environment names a bus", true, false, true,
                                                 true, "Named", "NAMED", false},
                                         BusCase{"the user's bus socket is there", false, true,
                                                 true, true, "Named", "-", false},
                                         BusCase{"only the helper can find one", false, false, true,
                                                 true, "AutoLaunched", "-", true},
                                         BusCase{"no helper installed", false, false, true, false,
                                                 "None", "disabled:", false},
                                         BusCase{"no X display for the helper", false, false, false,
                                                 true, "None", "disabled:", false}),
                         [](const testing::TestParamInfo<BusCase>& info) {
                             return sleevium::test::testNameOf(info.param.description);
                         });

} // namespace
