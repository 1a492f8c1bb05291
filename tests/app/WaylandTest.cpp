// The built program on a Wayland desktop: a headless weston of the test's own, no X server.
// The compositor has no input and offers no way to look at its windows, so the program's
// own protocol log (WAYLAND_DEBUG=client) shows what it asked the compositor for.

#include "TestEnvironment.h"
#include "WaylandCompositor.h"
#include "cover/CoverGeometryDefaults.h"
#include "settings/SettingsFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace sleevium;

namespace {

const QString kTitle = QStringLiteral("Sleevium 8.31");
constexpr int kWaitMs = 30000;

// Reads a client's WAYLAND_DEBUG=client log: which xdg_toplevel got which title, and whether
// a buffer was attached to its surface and committed.
class ProtocolLog {
public:
    void add(const QByteArray& bytes)
    {
        m_pending += bytes;
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            line(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
    }

    bool showsToplevel(const QString& title) const
    {
        for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it) {
            const QString surface = m_xdgSurfaceOf.value(m_toplevelOf.value(it.key()));
            if (it.value() == title && m_committedBuffer.contains(surface))
                return true;
        }
        return false;
    }

    // Whatever is not a protocol message: warnings and other output of the program.
    QStringList otherLines() const { return m_other; }

private:
    void line(const QString& text)
    {
        // [1234.567]  -> interface@id.request(arguments)
        static const QRegularExpression message(
            QStringLiteral(R"(^\[\s*[0-9.]+\]\s+(-> )?(\w+@\d+)\.(\w+)\((.*)\)$)"));
        // libwayland's own notes ("discarded ...") carry the same time stamp.
        static const QRegularExpression stamp(QStringLiteral(R"(^\[\s*[0-9.]+\] )"));
        const QRegularExpressionMatch m = message.match(text);
        if (!m.hasMatch()) {
            if (!text.isEmpty() && !stamp.match(text).hasMatch())
                m_other << text;
            return;
        }
        if (m.captured(1).isEmpty())
            return; // an event from the compositor
        const QString object = m.captured(2);
        const QString request = m.captured(3);
        const QStringList args = m.captured(4).split(QStringLiteral(", "));
        const auto newId = [&] { return args.value(0).remove(QStringLiteral("new id ")); };
        if (request == u"get_xdg_surface") {
            m_xdgSurfaceOf.insert(newId(), args.value(1));
        } else if (request == u"get_toplevel") {
            m_toplevelOf.insert(newId(), object);
        } else if (request == u"set_title" && object.startsWith(u"xdg_toplevel@")) {
            QString title = m.captured(4);
            m_titles.insert(object, title.mid(1, title.size() - 2));
        } else if (request == u"attach") {
            if (args.value(0) == u"nil")
                m_attached.remove(object);
            else
                m_attached.insert(object);
        } else if (request == u"commit" && m_attached.contains(object)) {
            m_committedBuffer.insert(object);
        }
    }

    QByteArray m_pending;
    QHash<QString, QString> m_xdgSurfaceOf; // xdg_surface -> wl_surface
    QHash<QString, QString> m_toplevelOf;   // xdg_toplevel -> xdg_surface
    QHash<QString, QString> m_titles;       // xdg_toplevel -> title
    QSet<QString> m_attached;               // wl_surfaces with a buffer attached
    QSet<QString> m_committedBuffer;        // ... and committed
    QStringList m_other;
};

QByteArray defaultFileBytes()
{
    CoverGeometryTable table;
    CoverGeometryDefaults::resetToDefaults(table);
    return SettingsFile::serialize(table, u'.');
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(root.filePath(QStringLiteral("work")));
        process->start(test::programPath(), {});
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    // Reads the program's log until its window is shown; false when it is not in time.
    static bool waitForWindow(QProcess& process, ProtocolLog& log)
    {
        process.setReadChannel(QProcess::StandardError); // where the log goes
        const QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            log.add(process.readAllStandardError());
            if (log.showsToplevel(kTitle))
                return true;
            process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        }
        log.add(process.readAllStandardError());
        return log.showsToplevel(kTitle);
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
    ProtocolLog log;
    ASSERT_TRUE(waitForWindow(*first, log))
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
