// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as a user gets it: the .deb CPack built, unpacked into a temporary
// folder (nothing is installed on the machine) and run from there. Whatever the running
// program loads must come from packages its Depends pull in.

#include "ChildProcess.h"
#include "CupsScheduler.h"
#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "WaylandCompositor.h"
#include "WaylandProtocolLog.h"
#include "WindowKeys.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace sleevium;
using test::XDisplay;

namespace {

// The program's print buttons reach a private print scheduler of the test's own.
const auto* const cups = testing::AddGlobalTestEnvironment(new sleevium::test::CupsEnvironment);

using test::defaultFileBytes;
using test::readAll;

using test::kTitle;
using test::ToolResult;
constexpr int kWaitMs = 30000;
constexpr int kIconSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

ToolResult runTool(const QString& program, const QStringList& arguments)
{
    return test::runTool(program, arguments, kWaitMs);
}

QString packageFile()
{
    const QDir dir(QStringLiteral(SLEEVIUM_PACKAGE_DIR));
    const QStringList debs = dir.entryList({QStringLiteral("sleevium_*.deb")}, QDir::Files);
    return debs.size() == 1 ? dir.filePath(debs.first()) : QString();
}

// The package names a Depends field allows, every alternative of every entry.
QStringList packageNames(const QString& field)
{
    QStringList names;
    for (const QString& entry : field.split(QRegularExpression(QStringLiteral("[,|]")))) {
        QString name = entry.trimmed().section(u' ', 0, 0).section(u'(', 0, 0);
        name = name.section(u':', 0, 0); // multi-arch qualifier (":any")
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The installed packages of this machine as a graph: each one's Depends and Pre-Depends,
// and which installed packages provide each virtual one.
class InstalledPackages {
public:
    bool load()
    {
        const ToolResult query = runTool(
            QStringLiteral("dpkg-query"),
            {QStringLiteral("-W"), QStringLiteral("-f=${db:Status-Abbrev}\t${Package}\t"
                                                  "${Provides}\t${Depends}, ${Pre-Depends}\n")});
        if (!query.ok)
            return false;
        for (const QString& line : query.output.split(u'\n')) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() != 4 || !fields[0].startsWith(QStringLiteral("ii")))
                continue;
            m_depends.insert(fields[1], packageNames(fields[3]));
            for (const QString& virtualName : packageNames(fields[2]))
                m_providers[virtualName] << fields[1];
        }
        return !m_depends.isEmpty();
    }

    // Every installed package a Depends field pulls in, followed through their own.
    QSet<QString> closure(const QString& depends) const
    {
        QSet<QString> reached;
        QStringList todo = packageNames(depends);
        while (!todo.isEmpty()) {
            const QString name = todo.takeLast();
            QStringList candidates = m_providers.value(name);
            if (m_depends.contains(name))
                candidates << name;
            for (const QString& package : candidates) {
                if (reached.contains(package))
                    continue;
                reached.insert(package);
                todo << m_depends.value(package);
            }
        }
        return reached;
    }

private:
    QHash<QString, QStringList> m_depends;
    QHash<QString, QStringList> m_providers;
};

// The shared objects (libraries and plugins) a running process has mapped.
QStringList loadedSharedObjects(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression sharedObject(QStringLiteral(R"(\.so(\.[0-9.]+)?$)"));
    QSet<QString> paths;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        if (sharedObject.match(path).hasMatch())
            paths.insert(path);
    }
    QStringList sorted(paths.begin(), paths.end());
    sorted.sort();
    return sorted;
}

// The packages that own each file, by dpkg's database. Debian 12 merged /lib into /usr/lib
// but its database still names most of those files under /lib.
QHash<QString, QStringList> owners(const QStringList& paths)
{
    QHash<QString, QStringList> found;
    const auto ask = [&](const QStringList& asked, const auto& original) {
        const ToolResult search =
            runTool(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + asked);
        for (const QString& line : search.output.split(u'\n')) {
            const qsizetype colon = line.indexOf(QStringLiteral(": /"));
            if (colon < 0)
                continue;
            QStringList packages;
            for (const QString& p : line.left(colon).split(QStringLiteral(", ")))
                packages << p.section(u':', 0, 0);
            found.insert(original(line.mid(colon + 2)), packages);
        }
    };
    ask(paths, [](const QString& p) { return p; });
    QStringList unmerged;
    for (const QString& path : paths)
        if (!found.contains(path) && path.startsWith(QStringLiteral("/usr/lib/")))
            unmerged << path.mid(4);
    if (!unmerged.isEmpty())
        ask(unmerged, [](const QString& p) { return QStringLiteral("/usr") + p; });
    return found;
}

class PackageTest : public testing::Test {
protected:
    test::TestAccount account;
    QString deb;
    QString depends;

    QString unpacked() const { return account.path(QStringLiteral("unpacked")); }
    QString settingsFile() const { return account.settingsFile(); }

    void SetUp() override
    {
        ASSERT_TRUE(account.isValid());
        deb = packageFile();
        ASSERT_FALSE(deb.isEmpty()) << "no package in " << SLEEVIUM_PACKAGE_DIR;
        const ToolResult field = runTool(QStringLiteral("dpkg-deb"),
                                         {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
        ASSERT_TRUE(field.ok);
        depends = field.output;
        ASSERT_TRUE(
            runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked()}).ok);
    }

    std::unique_ptr<QProcess> launch(QProcessEnvironment env)
    {
        // A compositor's runtime folder, which holds its socket, stays.
        const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        env = account.environment(env);
        if (!runtime.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Nothing of the build tree: the package's program with the system's Qt.
        for (const char* name :
             {"LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
            env.remove(QString::fromLatin1(name));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(account.root());
        process->start(unpacked() + QStringLiteral("/usr/bin/sleevium"), {});
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    // Every shared object the program has loaded belongs to a package in the closure of the
    // package's Depends.
    void expectLoadsCoveredByDepends(qint64 pid)
    {
        InstalledPackages installed;
        ASSERT_TRUE(installed.load());
        const QSet<QString> allowed = installed.closure(depends);
        QStringList loaded = loadedSharedObjects(pid);
        ASSERT_FALSE(loaded.isEmpty());
        // The package's own program, from where it was unpacked.
        loaded.removeIf([&](const QString& path) { return path.startsWith(unpacked() + u'/'); });
        const QHash<QString, QStringList> owner = owners(loaded);
        QSet<QString> used;
        for (const QString& path : loaded) {
            SCOPED_TRACE(qPrintable(path));
            ASSERT_TRUE(owner.contains(path)) << "no package owns it";
            const QStringList packages = owner.value(path);
            used.unite(QSet<QString>(packages.begin(), packages.end()));
            EXPECT_TRUE(std::any_of(packages.begin(), packages.end(),
                                    [&](const QString& p) { return allowed.contains(p); }))
                << qPrintable(packages.join(u',')) << " is not pulled in by "
                << qPrintable(depends);
        }
        QStringList names(used.begin(), used.end());
        names.sort();
        std::printf("%lld shared objects from %lld packages: %s\n", qlonglong(loaded.size()),
                    qlonglong(names.size()), qPrintable(names.join(u' ')));
    }

    // Alt+F4 to the window through openbox. A loaded window manager now and then misses the
    // key, so the close is asked for again (a second request of a closing program changes
    // nothing).
    static void closeByWindowManager(const XDisplay& display, const QString& window,
                                     QProcess& process)
    {
        for (int attempt = 0; attempt < 3 && process.state() != QProcess::NotRunning; ++attempt) {
            display.activate(window);
            display.sendKeys({QStringLiteral("alt+F4")});
            process.waitForFinished(kWaitMs / 3);
        }
    }

    // The package's program on a display of its own, until its main window is there.
    void launchOnX11(XDisplay& display, std::unique_ptr<QProcess>& app, QString& window)
    {
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
        app = launch(display.clientEnvironment(QProcessEnvironment::systemEnvironment()));
        const QStringList windows = display.waitForWindows(app->processId(), kTitle);
        ASSERT_EQ(windows.size(), 1) << "no main window";
        window = windows.first();
    }

    static void expectCleanExit(QProcess& process) { test::expectCleanExit(process, kWaitMs); }
};

TEST_F(PackageTest, DependsNameThePluginsShlibdepsCannotSee)
{
    const QStringList names = packageNames(depends);
    for (const char* package :
         {"qt6-image-formats-plugins", "qt6-wayland", "libcups2", "libqt6gui6", "libc6"})
        EXPECT_TRUE(names.contains(QLatin1String(package)))
            << package << " in " << qPrintable(depends);
    // The desktop's file chooser under GNOME and Qt's own translations come along where apt
    // installs recommended packages, as it does by default.
    const ToolResult recommends = runTool(
        QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Recommends")});
    ASSERT_TRUE(recommends.ok);
    EXPECT_EQ(packageNames(recommends.output),
              (QStringList{QStringLiteral("qt6-gtk-platformtheme"),
                           QStringLiteral("qt6-translations-l10n")}));
}

// Debian's own checker finds nothing to warn about: a machine-readable copyright file, a
// changelog, a gzipped manual page, a maintainer with an address, short description lines.
TEST_F(PackageTest, LintianFindsNoErrorsAndNoWarnings)
{
    const QString lintian = QStringLiteral(SLEEVIUM_LINTIAN);
    if (lintian.isEmpty())
        GTEST_SKIP() << "lintian is not installed";
    const ToolResult lint = test::runTool(
        lintian,
        {QStringLiteral("--no-cfg"), QStringLiteral("--tag-display-limit"), QStringLiteral("0"),
         QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb},
        4 * kWaitMs);
    EXPECT_TRUE(lint.ok) << qPrintable(lint.output) << lint.errors.constData();
    for (const QString& line : lint.output.split(u'\n'))
        EXPECT_FALSE(line.startsWith(QStringLiteral("E:")) || line.startsWith(QStringLiteral("W:")))
            << qPrintable(line);
}

TEST_F(PackageTest, OnX11EverythingTheProgramLoadsComesFromItsDepends)
{
    XDisplay display;
    std::unique_ptr<QProcess> app;
    QString window;
    ASSERT_NO_FATAL_FAILURE(launchOnX11(display, app, window));

    expectLoadsCoveredByDepends(app->processId());

    closeByWindowManager(display, window, *app);
    expectCleanExit(*app);
    EXPECT_EQ(readAll(settingsFile()), defaultFileBytes());
    EXPECT_EQ(app->readAllStandardError(), QByteArray());
}

// The printer dialog, and what printing loads for it, come from the package's depends.
TEST_F(PackageTest, ThePrinterDialogOpensWithWhatTheDependsBring)
{
    XDisplay display;
    std::unique_ptr<QProcess> app;
    QString window;
    ASSERT_NO_FATAL_FAILURE(launchOnX11(display, app, window));

    // Return on "Print Cover 1".
    ASSERT_TRUE(display.activate(window));
    ASSERT_TRUE(display.sendKeys(test::tabsToPrintCover1() << QStringLiteral("Return")));
    const QStringList dialogs = display.waitForWindows(app->processId(), QStringLiteral("Print"));
    ASSERT_EQ(dialogs.size(), 1) << "no printer dialog";

    expectLoadsCoveredByDepends(app->processId());

    ASSERT_TRUE(display.activate(dialogs.first()));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(display.waitForWindowsWhere(app->processId(), QString(), [&](const QStringList& w) {
        return w == QStringList{window};
    })) << "the printer dialog did not close";
    closeByWindowManager(display, window, *app);
    expectCleanExit(*app);
    EXPECT_EQ(app->readAllStandardError(), QByteArray());
}

TEST_F(PackageTest, OnWaylandEverythingTheProgramLoadsComesFromItsDepends)
{
    test::WaylandCompositor compositor;
    ASSERT_TRUE(compositor.start()) << qPrintable(compositor.errorString());
    QProcessEnvironment env =
        compositor.clientEnvironment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    auto app = launch(env);
    test::WaylandProtocolLog log;
    ASSERT_TRUE(log.readUntilToplevel(*app, kTitle, kWaitMs)) << "no window shown";

    expectLoadsCoveredByDepends(app->processId());

    ::kill(pid_t(app->processId()), SIGTERM);
    expectCleanExit(*app);
    EXPECT_EQ(readAll(settingsFile()), defaultFileBytes());
}

TEST_F(PackageTest, TheDesktopFindsItsEntryIconsMetainfoAndManual)
{
    const QString share = unpacked() + QStringLiteral("/usr/share/");
    const QByteArray entry = readAll(share + QStringLiteral("applications/sleevium.desktop"));
    EXPECT_TRUE(entry.contains("\nExec=sleevium\n"));
    EXPECT_TRUE(entry.contains("\nIcon=sleevium\n"));
    EXPECT_TRUE(entry.contains("\nStartupNotify=false\n")) << "a second copy shows no window";
    for (const char* language : {"de", "fr"}) {
        SCOPED_TRACE(language);
        for (const char* key : {"Name", "GenericName", "Comment"})
            EXPECT_TRUE(entry.contains(QByteArray("\n") + key + '[' + language + "]="));
        // The program's own translation, beside the copy in its resources.
        EXPECT_TRUE(QFileInfo(share + QStringLiteral("sleevium/translations/sleevium_%1.qm")
                                          .arg(QLatin1String(language)))
                        .size() > 0);
    }

    for (const int side : kIconSides) {
        SCOPED_TRACE(side);
        const QImage icon(share +
                          QStringLiteral("icons/hicolor/%1x%1/apps/sleevium.png").arg(side));
        EXPECT_EQ(icon.size(), QSize(side, side));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "round, with see-through corners";
        EXPECT_EQ(qAlpha(icon.pixel(side / 2, side / 2)), 0) << "a hole in the middle";
    }

    // The scalable icon shows the same disc as the largest picture.
    const QString png = account.path(QStringLiteral("svg.png"));
    ASSERT_TRUE(runTool(QStringLiteral("rsvg-convert"),
                        {QStringLiteral("-w"), QStringLiteral("256"), QStringLiteral("-h"),
                         QStringLiteral("256"), QStringLiteral("-o"), png,
                         share + QStringLiteral("icons/hicolor/scalable/apps/sleevium.svg")})
                    .ok);
    const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage picture = QImage(share + QStringLiteral("icons/hicolor/256x256/apps/sleevium.png"))
                               .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), picture.size());
    qint64 difference = 0;
    int far = 0; // pixels that differ by more than an edge's smoothing would
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = picture.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            difference += d;
            far += d > 128;
        }
    }
    EXPECT_LT(double(difference) / (256 * 256), 4.0) << "mean difference per pixel";
    EXPECT_LT(far, 256 * 4) << "pixels far off";

    const QByteArray metainfo =
        readAll(share + QStringLiteral("metainfo/") + QStringLiteral(SLEEVIUM_APPSTREAM_ID) +
                QStringLiteral(".metainfo.xml"));
    EXPECT_TRUE(metainfo.contains("<release version=\"8.31\""));
    EXPECT_TRUE(metainfo.contains("<launchable type=\"desktop-id\">sleevium.desktop</launchable>"));
    EXPECT_FALSE(metainfo.contains("screenshot"));
    EXPECT_TRUE(metainfo.contains("<project_license>GPL-3.0-or-later</project_license>"));
    EXPECT_TRUE(metainfo.contains("<developer_name>Sleevium developers</developer_name>"));
    for (const char* language : {"de", "fr"}) {
        for (const char* element : {"name", "summary", "p"})
            EXPECT_TRUE(
                metainfo.contains(QByteArray("<") + element + " xml:lang=\"" + language + "\">"))
                << element << " in " << language;
    }
    const auto gunzipped = [&](const QString& path) {
        const ToolResult text = runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
        EXPECT_TRUE(text.ok) << qPrintable(path);
        return text.output;
    };
    const QString manual = gunzipped(share + QStringLiteral("man/man1/sleevium.1.gz"));
    EXPECT_TRUE(manual.contains(QStringLiteral(".TH SLEEVIUM 1"))) << "the manual page";
    EXPECT_TRUE(manual.contains(QStringLiteral("Sleevium 8.31")));
    EXPECT_FALSE(QFile::exists(share + QStringLiteral("man/man1/sleevium.1")));

    // The licence in Debian's machine-readable form, and the package's changelog, whose
    // first entry is this package's version.
    const QByteArray copyright = readAll(share + QStringLiteral("doc/sleevium/copyright"));
    EXPECT_TRUE(copyright.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nLicense: GPL-3+\n"));
    const QString changelog = gunzipped(share + QStringLiteral("doc/sleevium/changelog.Debian.gz"));
    EXPECT_TRUE(changelog.startsWith(QStringLiteral("sleevium (" SLEEVIUM_DEBIAN_VERSION ") ")))
        << qPrintable(changelog);
    const ToolResult version =
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version")});
    EXPECT_EQ(version.output, QStringLiteral(SLEEVIUM_DEBIAN_VERSION));
}

} // namespace
