// SPDX-License-Identifier: GPL-3.0-or-later
// The running copy's socket for a later start: its own request, with or without a launcher's
// token, brings the window back; anything else is dropped.

#include "platform/WindowRecall.h"

#include "TestNames.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sleevium;

namespace {

constexpr int kWaitMs = 30000;

struct RequestCase {
    const char* name;
    QByteArray (*bytes)();
    // The token the window is recalled with; null where nothing may happen.
    const char* token;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class Requests : public testing::TestWithParam<RequestCase> {};

TEST_P(Requests, OnlyTheProgramsOwnRecallTheWindow)
{
    const RequestCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString address = dir.filePath(QStringLiteral("recall.socket"));
    WindowRecall recall;
    ASSERT_TRUE(recall.listen(address));
    QList<QByteArray> recalled;
    QObject::connect(&recall, &WindowRecall::recalled,
                     [&](const QByteArray& token) { recalled << token; });

    QLocalSocket peer;
    peer.connectToServer(address);
    ASSERT_TRUE(peer.waitForConnected(kWaitMs));
    if (const QByteArray bytes = c.bytes(); !bytes.isEmpty()) {
        peer.write(bytes);
        ASSERT_TRUE(peer.waitForBytesWritten(kWaitMs));
    }
    // The server drops every peer once it has judged what came (a silent one after a while).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, kWaitMs));
    QCoreApplication::processEvents();
    if (c.token) {
        EXPECT_EQ(recalled, QList<QByteArray>{QByteArray(c.token)});
    } else {
        EXPECT_TRUE(recalled.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Requests,
    testing::Values(RequestCase{"the request", [] { return WindowRecall::request({}); }, ""},
                    RequestCase{"the request with a token",
                                [] { return WindowRecall::request("host_TIME123456"); },
                                "host_TIME123456"},
                    RequestCase{"a token with a space",
                                [] { return QByteArray("sleevium recall 1\ntoken a b\nend\n"); },
                                nullptr},
                    RequestCase{"another version",
                                [] { return QByteArray("sleevium recall 2\nend\n"); }, nullptr},
                    RequestCase{"text", [] { return QByteArray("hello\n"); }, nullptr},
                    RequestCase{"nothing", [] { return QByteArray(); }, nullptr},
                    RequestCase{"four kilobytes", [] { return QByteArray(4096, 'x'); }, nullptr},
                    RequestCase{"the request and more",
                                [] { return WindowRecall::request({}) + "end\n"; }, nullptr}),
    [](const auto& info) { return test::testNameOf(info.param.name); });

// A later start's call reaches the copy that listens; where none listens it says so. A socket
// a killed copy left does not stop the next one from listening.
TEST(WindowRecall, ALaterStartReachesTheListeningCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString address = dir.filePath(QStringLiteral("recall.socket"));
    EXPECT_FALSE(WindowRecall::recall(address, {}));
    {
        // Left behind as by a killed copy: a socket bound there, its process gone.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un name = {};
        name.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(address);
        std::memcpy(name.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
        ::close(fd);
        ASSERT_TRUE(QFile::exists(address));
    }
    WindowRecall recall;
    ASSERT_TRUE(recall.listen(address));
    QList<QByteArray> recalled;
    QObject::connect(&recall, &WindowRecall::recalled,
                     [&](const QByteArray& token) { recalled << token; });
    EXPECT_TRUE(WindowRecall::recall(address, "token-1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recalled.isEmpty(); }, kWaitMs));
    EXPECT_EQ(recalled, QList<QByteArray>{"token-1"});
}

} // namespace
