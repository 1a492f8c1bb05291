// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows installer and the portable .zip, as a Windows user meets them under Wine: a
// silent install into Program Files with its Start-menu entry and its entry in "Apps &
// features", the installed program started with nothing but the installed files, and an
// uninstall that leaves nothing behind.
#include "ChildProcess.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "WineDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

using namespace sleevium;
using test::kTitle;
using test::WinePrefix;

namespace {

const QString kName =
    QStringLiteral("Sleevium-") + QStringLiteral(SLEEVIUM_VERSION) + QStringLiteral("-win64");
const QString kUninstallKey =
    QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sleevium");

QString packageFile(const QString& suffix)
{
    return QStringLiteral(SLEEVIUM_WINDOWS_PACKAGE_DIR) + u'/' + kName + suffix;
}

// Every file below a folder, by its path from there, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

// What the program needs beside it, and nothing else: Qt's translations are those of the
// machine that built it.
QStringList programFiles()
{
    QStringList files = {
        QStringLiteral("LICENSE.txt"),
        QStringLiteral("Qt6Core.dll"),
        QStringLiteral("Qt6Gui.dll"),
        QStringLiteral("Qt6Network.dll"),
        QStringLiteral("Qt6PrintSupport.dll"),
        QStringLiteral("Qt6Widgets.dll"),
        QStringLiteral("imageformats/qgif.dll"),
        QStringLiteral("imageformats/qico.dll"),
        QStringLiteral("imageformats/qjpeg.dll"),
        QStringLiteral("libgcc_s_seh-1.dll"),
        QStringLiteral("libstdc++-6.dll"),
        QStringLiteral("libwinpthread-1.dll"),
        QStringLiteral("platforms/qwindows.dll"),
        QStringLiteral("sleevium.exe"),
        QStringLiteral("styles/qwindowsvistastyle.dll"),
    };
    const QDir qtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (const QString& name : qtTranslations.entryList({QStringLiteral("qtbase_*.qm")}))
        files << QStringLiteral("translations/") + name;
    std::sort(files.begin(), files.end());
    return files;
}

const QStringList kProgramFiles = programFiles();

class WinePackage : public test::WineDesktop {
protected:
    QString installed() const
    {
        return prefix.cDrive() + QStringLiteral("/Program Files/Sleevium");
    }
    QString startMenu() const
    {
        return prefix.cDrive() +
               QStringLiteral("/ProgramData/Microsoft/Windows/Start Menu/Programs/Sleevium");
    }

    // The portable .zip unpacked on the user's desktop; folder is the program's folder in it.
    void unpackZip(QString& folder)
    {
        const QString unpacked = prefix.cDrive() + QStringLiteral("/users/Zo\u00eb/Desktop");
        const test::ToolResult unzip =
            test::runTool(QStringLiteral("unzip"),
                          {QStringLiteral("-q"), packageFile(QStringLiteral(".zip")),
                           QStringLiteral("-d"), unpacked},
                          WinePrefix::kRunWaitMs);
        ASSERT_TRUE(unzip.ok) << unzip.errors.toStdString();
        folder = unpacked + u'/' + kName;
    }

    // The installer and the uninstaller hand their work to copies of themselves: done once
    // every program of the prefix has ended.
    void runToTheEnd(const QString& program, const QStringList& arguments)
    {
        const WinePrefix::RunResult result =
            prefix.run(program, arguments, WinePrefix::kRunWaitMs, false);
        ASSERT_TRUE(result.finished) << qPrintable(result.output);
        EXPECT_EQ(result.exitCode, 0) << qPrintable(result.output);
        ASSERT_TRUE(prefix.waitForPrograms());
    }
};

TEST_F(WinePackage, InstallsSilentlyRunsAndUninstallsLeavingNothingBehind)
{
    ASSERT_TRUE(QFileInfo::exists(packageFile(QStringLiteral(".exe"))));
    ASSERT_NO_FATAL_FAILURE(
        runToTheEnd(packageFile(QStringLiteral(".exe")), {QStringLiteral("/S")}));

    QStringList expected = kProgramFiles;
    expected << QStringLiteral("Uninstall.exe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesBelow(installed()), expected);
    // The Start menu of all users: the program, with the icon the .exe carries, and its
    // uninstaller.
    EXPECT_TRUE(QFileInfo::exists(startMenu() + QStringLiteral("/Sleevium.lnk")))
        << qPrintable(filesBelow(startMenu()).join(u' '));
    EXPECT_EQ(prefix.registryValue(kUninstallKey, QStringLiteral("DisplayName")), u"Sleevium");
    EXPECT_EQ(prefix.registryValue(kUninstallKey, QStringLiteral("DisplayVersion")),
              QStringLiteral(SLEEVIUM_VERSION));
    EXPECT_EQ(prefix.registryValue(kUninstallKey, QStringLiteral("DisplayIcon")),
              QStringLiteral("C:\\Program Files\\Sleevium\\sleevium.exe"));
    const QString uninstaller =
        prefix.registryValue(kUninstallKey, QStringLiteral("UninstallString"));
    EXPECT_EQ(uninstaller, QStringLiteral("\"C:\\Program Files\\Sleevium\\Uninstall.exe\""));

    // With nothing on the DLL path but Windows' own: the installed files are all it needs.
    auto program = launch(installed() + QStringLiteral("/sleevium.exe"), false);
    const QString main = windowOf(*program, kTitle);
    ASSERT_FALSE(main.isEmpty()) << program->readAll().toStdString();
    closeAndExpectCleanExit(*program, main);
    EXPECT_EQ(test::readAll(prefix.publicDocuments() + QStringLiteral("/Sleevium/sleevium.slv")),
              test::defaultFileBytes());
    ASSERT_TRUE(prefix.waitForPrograms());

    ASSERT_NO_FATAL_FAILURE(
        runToTheEnd(installed() + QStringLiteral("/Uninstall.exe"), {QStringLiteral("/S")}));
    EXPECT_FALSE(QFileInfo::exists(installed())) << qPrintable(filesBelow(installed()).join(u' '));
    EXPECT_TRUE(QDir(prefix.cDrive() + QStringLiteral("/Program Files"))
                    .entryList({QStringLiteral("Sleevium*")}, QDir::AllEntries)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(startMenu()));
    EXPECT_TRUE(prefix.registryValue(kUninstallKey, QStringLiteral("DisplayName")).isEmpty());
    // The user's settings are the user's: the uninstaller leaves them.
    EXPECT_TRUE(
        QFileInfo::exists(prefix.publicDocuments() + QStringLiteral("/Sleevium/sleevium.slv")));
}

// The portable .zip holds the same files in one folder, which runs wherever it is unpacked.
TEST_F(WinePackage, ThePortableZipHoldsTheSameFilesAndRunsWhereItIsUnpacked)
{
    QString folder;
    ASSERT_NO_FATAL_FAILURE(unpackZip(folder));
    EXPECT_EQ(filesBelow(folder), kProgramFiles);

    auto program = launch(folder + QStringLiteral("/sleevium.exe"), false);
    const QString main = windowOf(*program, kTitle);
    ASSERT_FALSE(main.isEmpty()) << program->readAll().toStdString();
    closeAndExpectCleanExit(*program, main);
}

// Under a German Windows the program speaks German (its open dialog is "Öffnen") and takes
// Qt's own German from the translations folder beside it. Wine takes the Windows language from
// the Linux locale of the programs it starts, which needs that locale compiled: a private one
// (LOCPATH), made here.
TEST_F(WinePackage, UnderAGermanWindowsTheProgramAndQtSpeakGerman)
{
    QString folder;
    ASSERT_NO_FATAL_FAILURE(unpackZip(folder));

    const QString locales = prefix.scratch() + QStringLiteral("/locales");
    ASSERT_TRUE(QDir().mkpath(locales));
    const test::ToolResult made =
        test::runTool(QStringLiteral("localedef"),
                      {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                       QStringLiteral("UTF-8"), locales + QStringLiteral("/de_DE.UTF-8")},
                      WinePrefix::kRunWaitMs);
    ASSERT_TRUE(made.ok) << "localedef (with Debian's locales) could not make de_DE.UTF-8: "
                         << made.errors.constData();

    QProcessEnvironment env = windowsEnvironment(false);
    env.insert(QStringLiteral("LOCPATH"), locales);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    // Wine's account of the files the program opens, into a file: nothing reads a pipe while
    // the test waits for windows.
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,+file"));
    const QString trace = prefix.scratch() + QStringLiteral("/files.log");
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(env);
    program->setWorkingDirectory(prefix.scratch());
    program->setProcessChannelMode(QProcess::MergedChannels);
    program->setStandardOutputFile(trace);
    const QStringList command =
        WinePrefix::commandFor(folder + QStringLiteral("/sleevium.exe"), {});
    program->start(command.first(), command.mid(1));
    ASSERT_TRUE(program->waitForStarted(kExitWaitMs));
    const QString main = windowOf(*program, kTitle);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_NO_FATAL_FAILURE(waitUntilKeysReach(*program, main));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("ctrl+1")}));
    const QString open = windowOf(*program, QStringLiteral("\u00d6ffnen"));
    ASSERT_FALSE(open.isEmpty()) << "no German open dialog";
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(
        display.waitForWindowsWhere(program->processId(), QString(),
                                    [&](const QStringList& w) { return w == QStringList{main}; }))
        << "the open dialog stayed";
    closeAndExpectCleanExit(*program, main);
    bool tookQtsGerman = false;
    for (const QByteArray& line : test::readAll(trace).split('\n'))
        tookQtsGerman = tookQtsGerman || (line.contains("CreateFileW") &&
                                          line.contains("\\\\translations\\\\qtbase_de.qm"));
    EXPECT_TRUE(tookQtsGerman) << "Qt's German was not read from the translations folder";
}

// The .exe carries its icon, its version and its manifest as Windows resources, and names
// only DLLs that are Windows' own or lie beside it.
TEST(WindowsProgramFile, CarriesIconVersionAndManifestAndNeedsOnlyWhatShips)
{
    const QByteArray exe = test::readAll(QStringLiteral(SLEEVIUM_WINDOWS_PROGRAM));
    ASSERT_FALSE(exe.isEmpty());
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    EXPECT_TRUE(exe.contains(utf16(QStringLiteral("ProductVersion"))));
    EXPECT_TRUE(exe.contains(utf16(QStringLiteral(SLEEVIUM_VERSION))));
    EXPECT_TRUE(exe.contains(utf16(QStringLiteral("Sleevium"))));
    EXPECT_TRUE(exe.contains("Microsoft.Windows.Common-Controls"));

    const test::ToolResult objdump = test::runTool(
        QStringLiteral(SLEEVIUM_WINDOWS_OBJDUMP),
        {QStringLiteral("-p"), QStringLiteral(SLEEVIUM_WINDOWS_PROGRAM)}, WinePrefix::kRunWaitMs);
    ASSERT_TRUE(objdump.ok) << objdump.errors.toStdString();
    const QString headers = objdump.output;
    // Resource types: 3 icon, 14 icon group, 16 version, 24 manifest.
    for (const char* type : {"ID: 0x000003,", "ID: 0x00000e,", "ID: 0x000010,", "ID: 0x000018,"})
        EXPECT_TRUE(headers.contains(QLatin1String(type))) << type;
    const QRegularExpression imported(QStringLiteral("DLL Name: (\\S+)"));
    QStringList dlls;
    for (const auto& match : imported.globalMatch(headers))
        dlls << match.captured(1);
    EXPECT_FALSE(dlls.isEmpty());
    for (const QString& dll : dlls) {
        const bool ships = kProgramFiles.contains(dll);
        const bool windows =
            QStringList{QStringLiteral("KERNEL32.dll"), QStringLiteral("msvcrt.dll"),
                        QStringLiteral("SHELL32.dll"),  QStringLiteral("GDI32.dll"),
                        QStringLiteral("WINSPOOL.DRV"), QStringLiteral("USER32.dll")}
                .contains(dll, Qt::CaseInsensitive);
        EXPECT_TRUE(ships || windows) << qPrintable(dll);
    }
}

} // namespace
