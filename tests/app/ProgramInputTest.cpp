// SPDX-License-Identifier: GPL-3.0-or-later
// The built program reached other than by clicking: what a screen reader reads of it over
// AT-SPI, the keys that reach every function, and files dropped on it from another program.
// Each test has its own X display, HOME and XDG folders; the screen reader's test has its
// own D-Bus session and accessibility bus as well.

#include "CupsScheduler.h"
#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "WindowKeys.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>

using sleevium::test::XDisplay;

namespace {

using sleevium::test::kTitle;

// The print buttons reach a private print scheduler of the test's own.
const auto* const cups = testing::AddGlobalTestEnvironment(new sleevium::test::CupsEnvironment);
constexpr int kExitWaitMs = 30000;
// The probe gives up by itself after 100 s; this only guards against the probe hanging.
constexpr int kProbeWaitMs = 150000;

class ProgramInput : public testing::Test {
protected:
    XDisplay display;
    sleevium::test::TestAccount account;

    void SetUp() override
    {
        ASSERT_TRUE(account.isValid());
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
    }

    QString path(const char* name) const { return account.path(QLatin1String(name)); }

    QProcessEnvironment environment() const
    {
        return account.environment(
            display.clientEnvironment(QProcessEnvironment::systemEnvironment()));
    }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& env) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(account.workDir());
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

    // Plays a scenario of the screen reader's probe (tests/app/atspi_probe.py) against the
    // program in a D-Bus session of its own; the probe's report, empty when it failed.
    QJsonObject screenReader(const char* scenario, QProcessEnvironment env)
    {
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Debian's own interpreter, which has the AT-SPI bindings.
        auto probe = start(
            QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral(SLEEVIUM_SYSTEM_PYTHON),
             sleevium::test::sourceDir() + QStringLiteral("/tests/app/atspi_probe.py"),
             QLatin1String(scenario), sleevium::test::programPath(), path("report.json"), kTitle},
            env);
        const bool finished = probe->waitForFinished(kProbeWaitMs);
        stop(*probe);
        QFile reportFile(path("report.json"));
        if (!finished || !reportFile.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << (finished ? "the probe wrote no report: " : "the probe hung: ")
                          << probe->readAllStandardError().constData();
            return {};
        }
        const QByteArray output = reportFile.readAll();
        if (probe->exitCode() != 0) {
            ADD_FAILURE() << output.constData() << probe->readAllStandardError().constData();
            return {};
        }
        return QJsonDocument::fromJson(output).object();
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

// The window's layout, designed in twips: each control found by what a screen reader reads of it
// (its name, or its description where the name is the current item), on cover 1's half (the
// left) or cover 2's; the middle button belongs to neither.
struct Placement {
    const char* role;
    const char* heard;
    int cover;
    int left, top, width, height;
};

const Placement kPlacements[] = {
    {"combo box", "Cover 1 type", 1, 240, 240, 3015, 315},
    {"combo box", "Cover 2 type", 2, 8400, 240, 3015, 315},
    {"text", "Cover 1 horizontal size in cm", 1, 1920, 6240, 615, 285},
    {"text", "Cover 1 vertical size in cm", 1, 3000, 6240, 615, 285},
    {"text", "Cover 1 print position X in cm", 1, 1920, 6600, 615, 285},
    {"text", "Cover 1 print position Y in cm", 1, 3000, 6600, 615, 285},
    {"text", "Cover 2 horizontal size in cm", 2, 9960, 6240, 615, 285},
    {"text", "Cover 2 vertical size in cm", 2, 11040, 6240, 615, 285},
    {"text", "Cover 2 print position X in cm", 2, 9960, 6600, 615, 285},
    {"text", "Cover 2 print position Y in cm", 2, 11040, 6600, 615, 285},
    {"push button", "Print Cover 1", 1, 1920, 7080, 1305, 435},
    {"push button", "Print Cover 1 & 2", 0, 6240, 7080, 1425, 435},
    {"push button", "Print Cover 2", 2, 9960, 7080, 1425, 435},
    {"label", "Size (cm)", 1, 360, 6240, 855, 255},
    {"label", "H:", 1, 1680, 6240, 255, 255},
    {"label", "V:", 1, 2760, 6240, 255, 255},
    {"label", "Print Position", 1, 360, 6600, 1455, 255},
    {"label", "X:", 1, 1680, 6600, 255, 255},
    {"label", "Y:", 1, 2760, 6600, 255, 255},
    {"label", "Size (cm)", 2, 8400, 6240, 855, 255},
    {"label", "H:", 2, 9720, 6240, 255, 255},
    {"label", "V:", 2, 10800, 6240, 255, 255},
    {"label", "Print Position", 2, 8400, 6600, 1455, 255},
    {"label", "X:", 2, 9720, 6600, 255, 255},
    {"label", "Y:", 2, 10800, 6600, 255, 255},
};

QRect extentsOf(const QJsonObject& control)
{
    return {control[QStringLiteral("x")].toInt(), control[QStringLiteral("y")].toInt(),
            control[QStringLiteral("width")].toInt(), control[QStringLiteral("height")].toInt()};
}

// Every control lies where the layout puts it, on the screen, from the client area's corner:
// within a pixel of its place in twips at the display's 96 DPI.
void expectLayout(const QJsonArray& controls)
{
    const QList<QJsonObject> menuBars = allWithRole(controls, QStringLiteral("menu bar"));
    ASSERT_EQ(menuBars.size(), 1);
    const QRect menuBar = extentsOf(menuBars.first());
    const QPoint client(menuBar.left(), menuBar.bottom() + 1);
    const auto pixels = [](int twips) { return twips * XDisplay::kDpi / 1440.0; };
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(std::string(p.heard) + " of cover " + std::to_string(p.cover));
        std::optional<QRect> found;
        for (const QJsonObject& control : allWithRole(controls, QLatin1String(p.role))) {
            const QRect r = extentsOf(control);
            const bool heard = control[QStringLiteral("name")] == QLatin1String(p.heard) ||
                               control[QStringLiteral("description")] == QLatin1String(p.heard);
            const int cover = r.center().x() - client.x() < pixels(13830) / 2 ? 1 : 2;
            if (heard && (p.cover == 0 || cover == p.cover))
                found = r;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_NEAR(found->left() - client.x(), pixels(p.left), 1);
        EXPECT_NEAR(found->top() - client.y(), pixels(p.top), 1);
        EXPECT_NEAR(found->width(), pixels(p.width), 1);
        EXPECT_NEAR(found->height(), pixels(p.height), 1);
    }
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
    const QJsonObject report = screenReader("controls", environment());
    const QJsonArray controls = report[QStringLiteral("controls")].toArray();
    ASSERT_FALSE(controls.isEmpty()) << QJsonDocument(report).toJson().constData();

    ASSERT_NO_FATAL_FAILURE(expectLayout(controls));

    // Everything found is on the screen: the hidden helpers (the landscape check box, the
    // picture sizer) are not there at all. Only the closed menu's commands wait unseen.
    for (const QJsonValue& value : controls) {
        const QJsonObject control = value.toObject();
        const QString role = control[QStringLiteral("role")].toString();
        if (role != QStringLiteral("popup menu") && role != QStringLiteral("menu item")) {
            EXPECT_TRUE(control[QStringLiteral("visible")].toBool())
                << qPrintable(role) << " "
                << qPrintable(control[QStringLiteral("name")].toString());
        }
        EXPECT_NE(role, QStringLiteral("check box"));
    }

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
    EXPECT_TRUE(QFile::exists(account.settingsFile()));
}

// The menu's commands through a screen reader: each call returns before its command runs
// (the reset's question box, run inside the call, would hold the screen reader until it
// gives up), and the question and notice are answered through the screen reader too.
TEST_F(ProgramInput, AScreenReadersMenuCommandsReturnAtOnceAndRunAfterwards)
{
    const QJsonObject report = screenReader("menu", environment());
    ASSERT_FALSE(report.isEmpty());
    const auto returned = [&](const char* call) {
        const QJsonObject answer = report[QLatin1String(call)].toObject();
        return answer[QStringLiteral("returned")].toBool() &&
               answer[QStringLiteral("answer")].toBool();
    };
    for (const char* call : {"reset", "yes", "ok", "exit"})
        EXPECT_TRUE(returned(call)) << call << ": " << QJsonDocument(report).toJson().constData();
    const auto says = [&](const char* box, const char* text) {
        return report[QLatin1String(box)].toArray().contains(QLatin1String(text));
    };
    EXPECT_TRUE(says("question", "Are you sure you want to reset all settings to the default?"));
    EXPECT_TRUE(says("notice", "Sleevium must now exit to reset all settings."));
    EXPECT_EQ(report[QStringLiteral("resetExitCode")], 0);
    EXPECT_EQ(report[QStringLiteral("exitExitCode")], 0);
    EXPECT_EQ(sleevium::test::readAll(account.settingsFile()), sleevium::test::defaultFileBytes());
    EXPECT_EQ(account.stored(QStringLiteral("Skin/File")), QStringLiteral("none"));
}

// A print button through a screen reader: the call returns before the printer dialog it
// opens, which the screen reader then cancels.
TEST_F(ProgramInput, AScreenReadersPressOfAPrintButtonReturnsBeforeThePrinterDialog)
{
    const QJsonObject report = screenReader("print", environment());
    ASSERT_FALSE(report.isEmpty());
    const QJsonObject press = report[QStringLiteral("press")].toObject();
    EXPECT_TRUE(press[QStringLiteral("returned")].toBool() &&
                press[QStringLiteral("answer")].toBool())
        << QJsonDocument(report).toJson().constData();
    EXPECT_EQ(report[QStringLiteral("dialog")], QStringLiteral("Print"));
    EXPECT_TRUE(report[QStringLiteral("cancel")].toObject()[QStringLiteral("returned")].toBool());
    EXPECT_EQ(report[QStringLiteral("exitCode")], 0);
}

// Under GNOME's platform theme (Debian's qt6-gtk-platformtheme) the open dialog is GTK's own
// chooser, in the folder the last close stored and with the program's filters; a termination
// while it is open still ends the program, saving. No GNOME session is needed: the theme is
// chosen by name, the one Qt chooses by itself under GNOME.
TEST_F(ProgramInput, UnderGnomesThemeTheOpenDialogIsGtksChooser)
{
    const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                          QStringLiteral("/platformthemes/libqgtk3.so");
    if (!QFileInfo::exists(theme))
        GTEST_SKIP() << "no GTK platform theme (qt6-gtk-platformtheme)";
    const QString kept = path("kept-covers");
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(account.storeFile()).path()));
    {
        QSettings store(account.storeFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("Default/Path"), kept);
    }
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));

    const QJsonObject report = screenReader("chooser", env);
    const QJsonArray opens = report[QStringLiteral("opens")].toArray();
    ASSERT_EQ(opens.size(), 2) << QJsonDocument(report).toJson().constData();
    const QStringList filters = {QStringLiteral("Graphic Files"), QStringLiteral("JPG Files"),
                                 QStringLiteral("GIF Files"), QStringLiteral("Bitmap Files"),
                                 QStringLiteral("All Files")};
    for (const QJsonValue& value : opens) {
        const QJsonObject open = value.toObject();
        SCOPED_TRACE(QJsonDocument(open).toJson().toStdString());
        EXPECT_TRUE(open[QStringLiteral("press")].toObject()[QStringLiteral("returned")].toBool());
        EXPECT_EQ(open[QStringLiteral("toolkit")], QStringLiteral("gtk"));
        EXPECT_EQ(open[QStringLiteral("name")], QStringLiteral("Open"));
        EXPECT_TRUE(
            open[QStringLiteral("folder")].toArray().contains(QStringLiteral("kept-covers")));
        // GTK's chooser names a filter by its description up to the first parenthesis.
        QStringList offered;
        for (const QJsonValue& name : open[QStringLiteral("filters")].toArray())
            offered << name.toString().trimmed();
        EXPECT_EQ(offered, filters);
        EXPECT_EQ(open[QStringLiteral("filter")].toString().trimmed(), filters.first());
    }
    EXPECT_EQ(report[QStringLiteral("exitCode")], 0) << "ended by SIGTERM, saving";
    EXPECT_TRUE(QFile::exists(account.settingsFile()));
    EXPECT_EQ(account.stored(QStringLiteral("Default/Path")), kept);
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
        files << account.path(QStringLiteral("dropped%1.png").arg(i));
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
    const QString shot = account.path(QStringLiteral("screen.png"));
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
