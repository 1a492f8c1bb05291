// The built program without a mouse: what a screen reader reads of it over AT-SPI, and the
// keys that reach every function. Each test has its own X display, HOME and XDG folders;
// the screen reader's test has its own D-Bus session and accessibility bus as well.

#include "TestEnvironment.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using sleevium::test::XDisplay;

namespace {

const QString kTitle = QStringLiteral("Sleevium 8.31");
constexpr int kExitWaitMs = 30000;
// The probe gives up by itself after 100 s; this only guards against the probe hanging.
constexpr int kProbeWaitMs = 150000;

class AccessibilityTest : public testing::Test {
protected:
    XDisplay display;
    QTemporaryDir root;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir dir;
        ASSERT_TRUE(dir.mkpath(path("home/.config")) && dir.mkpath(path("runtime")) &&
                    dir.mkpath(path("work")));
        ASSERT_TRUE(QFile::setPermissions(path("runtime"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
    }

    QString path(const char* name) const { return root.filePath(QLatin1String(name)); }

    // A user's environment on the test's display: no print scheduler, so the machine's own
    // is not asked for its printers.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env =
            display.clientEnvironment(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("home/.local"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("home/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("CUPS_SERVER"), path("no-cups"));
        return env;
    }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& env) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(path("work"));
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(kExitWaitMs)) << qPrintable(program);
        return process;
    }

    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(kExitWaitMs);
    }

    // Waits for a dialog of the process with this exact title and gives it the focus;
    // false when none comes.
    bool dialogShown(const QProcess& process, const QString& title) const
    {
        const QStringList windows = display.waitForWindows(process.processId(), title);
        return !windows.isEmpty() && display.activate(windows.first());
    }

    bool dialogGone(const QProcess& process, const QString& title) const
    {
        return display
            .waitForWindowsWhere(process.processId(), title,
                                 [](const QStringList& w) { return w.isEmpty(); })
            .has_value();
    }
};

QJsonObject firstWith(const QJsonArray& controls, const QString& role, const QString& name)
{
    for (const QJsonValue& value : controls) {
        const QJsonObject control = value.toObject();
        if (control[QStringLiteral("role")] == role && control[QStringLiteral("name")] == name)
            return control;
    }
    return {};
}

QList<QJsonObject> allWithRole(const QJsonArray& controls, const QString& role)
{
    QList<QJsonObject> found;
    for (const QJsonValue& value : controls)
        if (value.toObject()[QStringLiteral("role")] == role)
            found << value.toObject();
    std::sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a[QStringLiteral("x")].toInt() < b[QStringLiteral("x")].toInt();
    });
    return found;
}

QStringList actionsOf(const QJsonObject& control)
{
    QStringList names;
    for (const QJsonValue& name : control[QStringLiteral("actions")].toArray())
        names << name.toString();
    return names;
}

TEST_F(AccessibilityTest, AScreenReaderTellsEveryControlApartAndCanPressThePreviews)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // Debian's own interpreter, which has the AT-SPI bindings.
    auto probe = start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral(SLEEVIUM_SYSTEM_PYTHON),
                        sleevium::test::sourceDir() + QStringLiteral("/tests/app/atspi_probe.py"),
                        sleevium::test::programPath(), path("report.json")},
                       env);
    const bool finished = probe->waitForFinished(kProbeWaitMs);
    stop(*probe);
    ASSERT_TRUE(finished) << "the probe hung";
    QFile reportFile(path("report.json"));
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly)) << probe->readAllStandardError().constData();
    const QByteArray output = reportFile.readAll();
    ASSERT_EQ(probe->exitCode(), 0)
        << output.constData() << probe->readAllStandardError().constData();
    const QJsonObject report = QJsonDocument::fromJson(output).object();
    const QJsonArray controls = report[QStringLiteral("controls")].toArray();
    ASSERT_FALSE(controls.isEmpty()) << output.constData();

    // Both drop-downs are named by their current item; the description tells them apart.
    const QList<QJsonObject> types = allWithRole(controls, QStringLiteral("combo box"));
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0][QStringLiteral("name")], QStringLiteral("CD Front (US)"));
    EXPECT_EQ(types[0][QStringLiteral("description")], QStringLiteral("Cover 1 type"));
    EXPECT_EQ(types[1][QStringLiteral("description")], QStringLiteral("Cover 2 type"));

    // Every control the focus reaches reads differently from all the others.
    QStringList heard;
    for (const char* role : {"combo box", "text", "push button"})
        for (const QJsonObject& control : allWithRole(controls, QLatin1String(role)))
            heard << control[QStringLiteral("name")].toString() + u'|' +
                         control[QStringLiteral("description")].toString();
    EXPECT_EQ(heard.size(), 13);
    EXPECT_EQ(QSet<QString>(heard.begin(), heard.end()).size(), heard.size())
        << qPrintable(heard.join(u'\n'));
    for (const char* name : {"Cover 1 horizontal size in cm", "Cover 1 vertical size in cm",
                             "Cover 1 print position X in cm", "Cover 1 print position Y in cm",
                             "Cover 2 horizontal size in cm", "Cover 2 vertical size in cm",
                             "Cover 2 print position X in cm", "Cover 2 print position Y in cm"})
        EXPECT_FALSE(firstWith(controls, QStringLiteral("text"), QLatin1String(name)).isEmpty())
            << name;

    // The previews: a press action, and their keys told in the description.
    for (const auto& [name, key] :
         {std::pair{"Cover 1 picture", "Ctrl+1"}, std::pair{"Cover 2 picture", "Ctrl+2"}}) {
        const QJsonObject preview =
            firstWith(controls, QStringLiteral("image"), QLatin1String(name));
        ASSERT_FALSE(preview.isEmpty()) << name;
        EXPECT_TRUE(actionsOf(preview).contains(QStringLiteral("Press"))) << name;
        EXPECT_TRUE(preview[QStringLiteral("description")].toString().contains(QLatin1String(key)))
            << name;
    }

    // Pressed, each opened the open dialog, whose Cancel closed it again.
    const QJsonArray presses = report[QStringLiteral("presses")].toArray();
    ASSERT_EQ(presses.size(), 2);
    for (const QJsonValue& value : presses) {
        const QJsonObject press = value.toObject();
        EXPECT_EQ(press[QStringLiteral("dialog")], QStringLiteral("Open"))
            << qPrintable(press[QStringLiteral("preview")].toString());
        EXPECT_TRUE(press[QStringLiteral("closed")].toBool());
    }
    EXPECT_EQ(report[QStringLiteral("exitCode")], 0) << "ended by SIGTERM, saving";
    EXPECT_TRUE(QFile::exists(path("home/Documents/Sleevium/sleevium.slv")));
}

TEST_F(AccessibilityTest, KeysChooseBothPicturesAndPressThePrintButtons)
{
    auto app = start(sleevium::test::programPath(), {}, environment());
    const QStringList windows = display.waitForWindows(app->processId(), kTitle);
    ASSERT_EQ(windows.size(), 1) << "no main window";
    const QString main = windows.first();

    // The window-wide keys open the open dialog; Escape cancels it.
    for (const char* key : {"ctrl+1", "ctrl+2"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(display.activate(main));
        ASSERT_TRUE(display.sendKeys({QLatin1String(key)}));
        ASSERT_TRUE(dialogShown(*app, QStringLiteral("Open"))) << "no open dialog";
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
        ASSERT_TRUE(dialogGone(*app, QStringLiteral("Open")));
    }

    // Return on "Print Cover 1" (ten Tabs from the first drop-down), keypad Enter on the
    // next button: each shows the printer dialog.
    ASSERT_TRUE(display.activate(main));
    QStringList tabs;
    for (int i = 0; i < 10; ++i)
        tabs << QStringLiteral("Tab");
    ASSERT_TRUE(display.sendKeys(tabs));
    for (const char* key : {"Return", "KP_Enter"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(display.sendKeys({QLatin1String(key)}));
        ASSERT_TRUE(dialogShown(*app, QStringLiteral("Print"))) << "no printer dialog";
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
        ASSERT_TRUE(dialogGone(*app, QStringLiteral("Print")));
        ASSERT_TRUE(display.activate(main));
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Tab")}));
    }

    ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+F4")}));
    ASSERT_TRUE(app->waitForFinished(kExitWaitMs));
    EXPECT_EQ(app->exitCode(), 0);
    stop(*app);
}

} // namespace
