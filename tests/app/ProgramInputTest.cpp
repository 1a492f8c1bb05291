// SPDX-License-Identifier: GPL-3.0-or-later
// The built program reached other than by clicking: what a screen reader reads of it over
// AT-SPI, the keys that reach every function, and files dropped on it from another program.
// Each test has its own X display, HOME and XDG folders; the screen reader's test has its
// own D-Bus session and accessibility bus as well.

#include "CupsScheduler.h"
#include "TestEnvironment.h"
#include "WindowKeys.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using sleevium::test::XDisplay;

namespace {

// The print buttons reach a private print scheduler of the test's own.
const auto* const cups = testing::AddGlobalTestEnvironment(new sleevium::test::CupsEnvironment);

const QString kTitle = QStringLiteral("Sleevium 8.31");
constexpr int kExitWaitMs = 30000;
// The probe gives up by itself after 100 s; this only guards against the probe hanging.
constexpr int kProbeWaitMs = 150000;

class ProgramInput : public testing::Test {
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

    // A user's environment on the test's display, with the test's own print scheduler
    // (CUPS_SERVER): the machine's is never asked.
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

TEST_F(ProgramInput, AScreenReaderTellsEveryControlApartAndCanPressThePreviews)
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

TEST_F(ProgramInput, KeysChooseBothPicturesAndPressThePrintButtons)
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
    ASSERT_TRUE(display.sendKeys(sleevium::test::tabsToPrintCover1()));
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

// A file manager's drag, through the X server: the drag source shows at the top-left
// corner, the mouse presses on it, travels to cover 1's preview and lets go there.
struct ForeignDrop {
    const char* name;
    int files;          // copies of one picture the drag carries
    const char* answer; // what the drag source hears back
    bool taken;
};

class ProgramDrop : public ProgramInput, public testing::WithParamInterface<ForeignDrop> {};

void PrintTo(const ForeignDrop& c, std::ostream* os) { *os << c.name; }

TEST_P(ProgramDrop, OnePictureFileFromAnotherProgramIsTakenAndSeveralAreRefused)
{
    const ForeignDrop& c = GetParam();
    const QColor colour(200, 30, 160);
    QImage image(1280, 1000, QImage::Format_RGB32);
    image.fill(colour);
    QStringList files;
    for (int i = 0; i < c.files; ++i) {
        files << root.filePath(QStringLiteral("dropped%1.png").arg(i));
        ASSERT_TRUE(image.save(files.last()));
    }
    auto app = start(sleevium::test::programPath(), {}, environment());
    const QStringList windows = display.waitForWindows(app->processId(), kTitle);
    ASSERT_EQ(windows.size(), 1) << "no main window";
    auto source = start(QStringLiteral(SLEEVIUM_DRAG_SOURCE), files, environment());
    const QStringList sources =
        display.waitForWindows(source->processId(), QStringLiteral("Drag source"));
    ASSERT_EQ(sources.size(), 1) << "no drag source";

    // Inside cover 1's preview before and after the type switch: 16 px from the client
    // area's left, 48 px below the menu bar, at least 223 px on each side.
    const QRect client = display.clientGeometry(windows.first());
    const QPoint target = client.topLeft() + QPoint(100, 170);
    const QPoint from = display.clientGeometry(sources.first()).center();
    const QString shot = root.filePath(QStringLiteral("screen.png"));
    const auto colourAtTarget = [&] {
        return display.screenshot(shot) ? QImage(shot).pixelColor(target) : QColor();
    };
    const QColor before = colourAtTarget();
    ASSERT_NE(before, colour);

    const auto xdotool = [&](const QStringList& arguments) {
        return display.run(QStringLiteral("xdotool"), arguments).ok;
    };
    const auto moveTo = [&](QPoint p) {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                        QString::number(p.x()), QString::number(p.y())});
    };
    ASSERT_TRUE(moveTo(from));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // Small steps, so the target is told the drag is over it and answers before the drop.
    for (int step = 1; step <= 10; ++step) {
        ASSERT_TRUE(moveTo(from + (target - from) * step / 10));
        QThread::msleep(50);
    }
    ASSERT_TRUE(moveTo(target + QPoint(2, 2)));
    QThread::msleep(200);
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Away, so that no tooltip comes up over the preview.
    ASSERT_TRUE(moveTo(QPoint(5, XDisplay::kScreenHeight - 5)));
    ASSERT_TRUE(source->canReadLine() || source->waitForReadyRead(kExitWaitMs))
        << "the drag did not end";
    EXPECT_EQ(source->readLine().trimmed(), QByteArray(c.answer));

    // Taken: the picture shows at the drop point once loaded. Refused: what showed stays.
    if (c.taken) {
        QColor seen;
        for (int look = 0; look < 100 && seen != colour; ++look)
            seen = colourAtTarget();
        EXPECT_EQ(seen, colour);
    } else {
        EXPECT_EQ(colourAtTarget(), before);
    }

    // Ended by the system rather than by a key, which a loaded window manager can miss.
    ::kill(pid_t(app->processId()), SIGTERM);
    ASSERT_TRUE(app->waitForFinished(kExitWaitMs));
    EXPECT_EQ(app->exitCode(), 0);
    stop(*app);
    stop(*source);
}

INSTANTIATE_TEST_SUITE_P(Drags, ProgramDrop,
                         testing::Values(ForeignDrop{"OnePicture", 1, "copy", true},
                                         ForeignDrop{"TwoPictures", 2, "ignore", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
