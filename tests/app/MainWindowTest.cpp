// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in this process on the offscreen platform: layout, captions, focus,
// start-up from a folder of the test's own, the ways the program ends, and the reset.

#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "app/AppInfo.h"
#include "app/ResetToDefaults.h"
#include "app/frm_Main.h"
#include "cover/CoverPreview.h"
#include "cover/PicSizer.h"
#include "model/CoverGeometryDefaults.h"
#include "settings/SettingsFile.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

static void initResources() { Q_INIT_RESOURCE(sleevium); }

using namespace sleevium;
using test::defaultFileBytes;
using test::readAll;
using A = GeometryArray;

namespace {

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

QString settingsStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sleevium/Sleevium.conf");
}

QString storedValue(const QString& key)
{
    return QSettings(settingsStorePath(), QSettings::IniFormat).value(key).toString();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct BoxSeen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

test::ModalDialogDriver::Action answer(BoxSeen* seen, QMessageBox::StandardButton button)
{
    return [seen, button](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box) {
            test::ModalDialogDriver::reject(dialog);
            return;
        }
        *seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                 box->defaultButton() ? box->standardButton(box->defaultButton())
                                      : QMessageBox::NoButton};
        box->button(button)->click();
    };
}

class MainWindowTest : public testing::Test {
protected:
    QTemporaryDir documents;
    int endCount = 0;
    RunningCopy runningCopy = RunningCopy::None;
    QStringList recalled;
    QString documentsPath;
    std::unique_ptr<frm_Main> window;

    void SetUp() override
    {
        initResources();
        // Printers come from the test program's own scheduler: the machine's stays untouched.
        ASSERT_TRUE(test::CupsEnvironment::scheduler());
        ASSERT_TRUE(documents.isValid());
        documentsPath = documents.path();
        QFile::remove(settingsStorePath());
    }

    void TearDown() override { window.reset(); }

    frm_Main& create()
    {
        window = std::make_unique<frm_Main>(MainWindowServices{
            [this] { return documentsPath; },
            [this](const QString&) { return runningCopy; },
            [this](const QString& settingsFile) { recalled << settingsFile; },
            [this] { ++endCount; },
        });
        return *window;
    }

    frm_Main& load()
    {
        frm_Main& w = create();
        EXPECT_EQ(w.frm_Main_Load(), frm_Main::LoadResult::Show);
        return w;
    }

    QString dataFolder() const { return documents.filePath(QStringLiteral("Sleevium")); }
    QString settingsFile() const { return dataFolder() + QStringLiteral("/sleevium.slv"); }

    template <typename T> T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
};

// --- Start-up ------------------------------------------------------------------------

TEST_F(MainWindowTest, FirstStartCreatesTheFolderAndShowsIndexOneDefaults)
{
    frm_Main& w = load();
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_EQ(w.dataFolder(), dataFolder());
    EXPECT_FALSE(QFile::exists(settingsFile())) << "start-up writes nothing";
    EXPECT_EQ(w.windowTitle(), test::kTitle);

    const std::pair<const char*, const char*> expected[] = {
        {"txtSize1h", "12.1"}, {"txtSize1v", "12.1"}, {"txt_CDX_A", "2.54"}, {"txt_CDY_A", "1.1"},
        {"txtSize2h", "12.1"}, {"txtSize2v", "12.1"}, {"txt_CDX_B", "2.54"}, {"txt_CDY_B", "14"}};
    for (const auto& [box, value] : expected)
        EXPECT_EQ(text(box), QLatin1String(value)) << box;
    for (const char* combo : {"cmb_TypeA", "cmb_TypeB"}) {
        EXPECT_EQ(child<QComboBox>(combo)->count(), 12) << combo;
        EXPECT_EQ(child<QComboBox>(combo)->currentIndex(), 0) << combo;
    }
    EXPECT_EQ(child<QComboBox>("cmb_TypeA")->itemText(3), QStringLiteral("DVD Full Sheet"));
    EXPECT_EQ(child<QComboBox>("cmb_TypeB")->itemText(3), QStringLiteral("CD Label"));
    for (const char* preview : {"ImageA", "ImageB"}) {
        EXPECT_FLOAT_EQ(child<CoverPreview>(preview)->widthCm(), 6.05f) << preview;
        EXPECT_FLOAT_EQ(child<CoverPreview>(preview)->heightCm(), 6.05f) << preview;
    }
    EXPECT_FALSE(child<QCheckBox>("chk_landscape1")->isChecked());
}

TEST_F(MainWindowTest, StartUpTakesTheFileButLeavesTheLandscapeFlagClear)
{
    QDir().mkpath(dataFolder());
    // Index 1 of cover 1: a width above 30 and above 14, a height and a position written under
    // a decimal comma, then a position as typed.
    writeAll(settingsFile(), "35\r\n30,5\r\n3,0\r\n-2\r\n");
    frm_Main& w = load();
    EXPECT_EQ(text("txtSize1h"), QStringLiteral("30"));
    EXPECT_EQ(w.geometryTable().entry(A::Cover1Width, 1).asText(), QStringLiteral("30"));
    EXPECT_FLOAT_EQ(child<CoverPreview>("ImageA")->widthCm(), 15.0f);
    // Read as 30.5 under the point, so its box limits it like any 30.5.
    EXPECT_EQ(text("txtSize1v"), QStringLiteral("30"));
    EXPECT_EQ(text("txt_CDX_A"), QStringLiteral("3.0"));
    EXPECT_EQ(text("txt_CDY_A"), QStringLiteral("-2"));
    EXPECT_FALSE(child<QCheckBox>("chk_landscape1")->isChecked());
    // Lines the file does not have take their defaults.
    EXPECT_EQ(text("txt_CDY_B"), QStringLiteral("14"));
}

// A failed save at the close offers Retry and Close; it says that changes are lost only when
// there were some. A Retry once the way is free saves, making the folder as start-up would.
TEST_F(MainWindowTest, AFailedSaveAtTheCloseOffersRetryAndClose)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited, then Retry" : "unchanged, then Close");
        writeAll(dataFolder(), "not a folder");
        endCount = 0;
        frm_Main& w = load();
        EXPECT_TRUE(QFileInfo(dataFolder()).isFile());
        EXPECT_EQ(text("txtSize1h"), QStringLiteral("12.1"));
        if (edited)
            QTest::keyClicks(child<QLineEdit>("txtSize1h"), QStringLiteral("5"));
        std::vector<BoxSeen> told;
        int endsBeforeTheBoxWasAnswered = -1;
        test::ModalDialogDriver driver([&](QWidget* dialog) {
            endsBeforeTheBoxWasAnswered = endCount;
            told.emplace_back();
            if (edited && told.size() == 1) {
                // The user clears the way, then retries.
                QFile::remove(dataFolder());
                answer(&told.back(), QMessageBox::Retry)(dialog);
            } else {
                answer(&told.back(), QMessageBox::Close)(dialog);
            }
        });
        w.close();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(endsBeforeTheBoxWasAnswered, 0);
        EXPECT_EQ(told[0].caption, test::kTitle);
        EXPECT_EQ(told[0].icon, QMessageBox::Warning);
        EXPECT_EQ(told[0].buttons, QMessageBox::Retry | QMessageBox::Close);
        EXPECT_EQ(told[0].defaultButton, QMessageBox::Retry);
        const QString path = QDir::toNativeSeparators(settingsFile());
        EXPECT_TRUE(told[0].text.startsWith(
            QStringLiteral("The settings could not be saved to \"%1\": ").arg(path)))
            << told[0].text.toStdString();
        EXPECT_EQ(told[0].text.endsWith(QStringLiteral(
                      ". The positions and sizes changed since the last start are lost.")),
                  edited)
            << told[0].text.toStdString();
        EXPECT_EQ(endCount, 1);
        if (edited) {
            EXPECT_EQ(readAll(settingsFile()).left(6), QByteArray("12.15\r"));
        } else {
            EXPECT_EQ(readAll(dataFolder()), QByteArray("not a folder"));
        }
        window.reset();
        QDir(dataFolder()).removeRecursively();
        QFile::remove(dataFolder());
    }
}

TEST_F(MainWindowTest, NoDocumentsFolderStartsOnDefaultsAndStillEnds)
{
    documentsPath.clear();
    frm_Main& w = load();
    EXPECT_TRUE(w.dataFolder().isEmpty());
    EXPECT_EQ(text("txt_CDX_A"), QStringLiteral("2.54"));
    BoxSeen told;
    test::ModalDialogDriver driver(answer(&told, QMessageBox::Close));
    w.close();
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(told.text, QStringLiteral("The settings could not be saved: there is no folder to "
                                        "keep them in."));
    EXPECT_EQ(endCount, 1);
}

// Where nothing can be saved, the window says so once it is shown, before anything is edited;
// once only.
TEST_F(MainWindowTest, TheStartWarnsOnceWhenNothingCanBeSaved)
{
    writeAll(dataFolder(), "not a folder");
    frm_Main& w = load();
    BoxSeen told;
    test::ModalDialogDriver driver(answer(&told, QMessageBox::Ok));
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handledCount() == 1; }));
    EXPECT_EQ(told.caption, test::kTitle);
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    EXPECT_EQ(told.text, QStringLiteral("Sleevium cannot save its settings in \"%1\": it is not "
                                        "a folder. Positions and sizes changed now will be lost "
                                        "when Sleevium closes.")
                             .arg(QDir::toNativeSeparators(dataFolder())));
    w.hide();
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(endCount, 0);
}

// Takes the Quit event away from the application once the window has seen it: Qt's own
// handling would end every later event loop of the test program.
class QuitSwallower : public QObject {
public:
    QuitSwallower() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit; }
};

// A termination signal or the end of the session: nobody is there to answer a message.
TEST_F(MainWindowTest, AnUnattendedCloseThatCannotSaveEndsWithoutAMessage)
{
    for (const bool sessionEnd : {false, true}) {
        SCOPED_TRACE(sessionEnd ? "session end" : "signal");
        writeAll(dataFolder(), "not a folder");
        endCount = 0;
        QuitSwallower swallower;
        frm_Main& w = load();
        w.show();
        test::ModalDialogDriver driver(&test::ModalDialogDriver::accept);
        if (sessionEnd) {
            // What Qt does when the session manager ends the session: the application gets
            // Quit, then the windows are closed.
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            w.close();
        } else {
            w.closeUnattended();
        }
        EXPECT_EQ(endCount, 1);
        EXPECT_EQ(driver.handledCount(), 0);
        QFile::remove(dataFolder());
    }
}

TEST_F(MainWindowTest, ATerminationWhileAFailedSaveIsToldEndsAtOnce)
{
    writeAll(dataFolder(), "not a folder");
    frm_Main& w = load();
    int endsWhileShown = -1;
    test::ModalDialogDriver driver([&](QWidget* dialog) {
        w.closeUnattended();
        endsWhileShown = endCount;
        test::ModalDialogDriver::accept(dialog);
    });
    w.close();
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(endsWhileShown, 1);
    EXPECT_EQ(endCount, 1);
}

// A copy of this user's is asked for its window, silently; one of another user's (or on
// another computer) cannot be, and a box says why this one ends.
TEST_F(MainWindowTest, AnotherCopyRunningEndsBeforeAnythingIsShown)
{
    for (const RunningCopy other : {RunningCopy::OfThisUser, RunningCopy::Elsewhere}) {
        const bool mine = other == RunningCopy::OfThisUser;
        SCOPED_TRACE(mine ? "this user's" : "elsewhere");
        runningCopy = other;
        recalled.clear();
        BoxSeen told;
        test::ModalDialogDriver driver(answer(&told, QMessageBox::Ok));
        frm_Main& w = create();
        EXPECT_EQ(w.frm_Main_Load(), frm_Main::LoadResult::EndProgram);
        EXPECT_TRUE(QFileInfo(dataFolder()).isDir()) << "the folder comes before the check";
        EXPECT_EQ(child<QComboBox>("cmb_TypeA")->count(), 0);
        EXPECT_TRUE(w.windowTitle().isEmpty());
        EXPECT_FALSE(QFile::exists(settingsFile()));
        EXPECT_EQ(endCount, 0) << "the caller ends the program";
        EXPECT_EQ(recalled, mine ? QStringList{settingsFile()} : QStringList());
        EXPECT_EQ(driver.handledCount(), mine ? 0 : 1);
        if (!mine) {
            EXPECT_EQ(told.caption, test::kTitle);
            EXPECT_EQ(told.text,
                      QStringLiteral("Sleevium is already running with the settings file \"%1\" "
                                     "for another user or on another computer. Only one copy at a "
                                     "time can keep its settings there, so this one ends.")
                          .arg(QDir::toNativeSeparators(settingsFile())));
        }
    }
}

// A save cut short by a kill leaves its temporary file; the next start removes exactly
// those (regular files of the save's own form), once it holds the single-copy lock, and
// nothing a user may have put there.
TEST_F(MainWindowTest, StartUpRemovesOnlyTheSavesOwnLeftovers)
{
    const QString leftover = SettingsFile::temporaryPrefix() + u"0123abcd"_qs;
    const QStringList kept = {
        u"sleevium.slv.backup"_qs,                       // a user's copy
        u"sleevium.slv.a1B2c3"_qs,                       // another program's temporary
        SettingsFile::temporaryPrefix() + u"0123abc"_qs, // one character short
        SettingsFile::temporaryPrefix() + u"0123abcd.txt"_qs,
        SettingsFile::temporaryPrefix() + u"0123ABCD"_qs,
    };
    const QString folderOfThatForm = SettingsFile::temporaryPrefix() + u"00000000"_qs;
    const QString linkOfThatForm = SettingsFile::temporaryPrefix() + u"11111111"_qs;
    const auto plant = [&] {
        ASSERT_TRUE(QDir().mkpath(dataFolder() + u'/' + folderOfThatForm));
        QStringList names = kept;
        names << leftover;
        for (const QString& name : names)
            writeAll(dataFolder() + u'/' + name, "x");
        writeAll(documents.filePath(u"elsewhere"_qs), "mine");
        QFile::remove(dataFolder() + u'/' + linkOfThatForm);
        ASSERT_TRUE(
            QFile::link(documents.filePath(u"elsewhere"_qs), dataFolder() + u'/' + linkOfThatForm));
    };
    ASSERT_TRUE(QDir().mkpath(dataFolder()));

    // A second copy must not touch the first copy's save in flight.
    ASSERT_NO_FATAL_FAILURE(plant());
    runningCopy = RunningCopy::OfThisUser;
    EXPECT_EQ(create().frm_Main_Load(), frm_Main::LoadResult::EndProgram);
    EXPECT_TRUE(QFile::exists(dataFolder() + u'/' + leftover));

    runningCopy = RunningCopy::None;
    load();
    EXPECT_FALSE(QFile::exists(dataFolder() + u'/' + leftover));
    for (const QString& name : kept)
        EXPECT_EQ(readAll(dataFolder() + u'/' + name), "x") << qPrintable(name);
    EXPECT_TRUE(QFileInfo(dataFolder() + u'/' + folderOfThatForm).isDir());
    EXPECT_TRUE(QFileInfo(dataFolder() + u'/' + linkOfThatForm).isSymLink());
    EXPECT_EQ(readAll(documents.filePath(u"elsewhere"_qs)), "mine");
}

// --- Ending --------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseStoresThePathWritesTheFileAndEndsOnce)
{
    frm_Main& w = load();
    QTest::keyClicks(child<QLineEdit>("txt_CDX_B"), QStringLiteral("5"));
    w.close();
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(storedValue(QStringLiteral("Default/Path")), QDir::currentPath());
    CoverGeometryTable expected;
    CoverGeometryDefaults::resetToDefaults(expected);
    expected.entry(A::Cover2X, 1) = GeometryEntry::text(QStringLiteral("2.545"));
    EXPECT_EQ(readAll(settingsFile()), SettingsFile::serialize(expected, u'.'));

    // A later close request (the reset after a signal, say) ends nothing twice.
    w.close();
    EXPECT_EQ(endCount, 1);
}

// Something else wrote the settings file since the start (another program, a copy that got
// past the lock): the close asks before writing over it; an unattended end keeps it. The same
// bytes written again are no change.
struct ChangedFileCase {
    const char* name;
    QByteArray (*theirs)();
    bool unattended;
    const char* answer; // the button pressed, or null where nothing may be asked
    bool overwritten;
};

void PrintTo(const ChangedFileCase& c, std::ostream* os) { *os << c.name; }

QByteArray otherProgramsFile() { return QByteArrayLiteral("7.5\r\n8.5\r\n"); }

class ChangedFile : public MainWindowTest, public testing::WithParamInterface<ChangedFileCase> {};

TEST_P(ChangedFile, IsWrittenOverOnlyWhenTheUserSaysSo)
{
    const ChangedFileCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    writeAll(settingsFile(), defaultFileBytes());
    frm_Main& w = load();
    QTest::keyClicks(child<QLineEdit>("txt_CDX_B"), QStringLiteral("5"));
    const QByteArray theirs = c.theirs();
    writeAll(settingsFile(), theirs);

    QString asked;
    QStringList buttons;
    test::ModalDialogDriver driver([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
            if (c.answer && button->text() == QLatin1String(c.answer))
                button->click();
        }
    });
    if (c.unattended)
        w.closeUnattended();
    else
        w.close();
    EXPECT_EQ(driver.handledCount(), c.answer ? 1 : 0);
    if (c.answer) {
        EXPECT_EQ(asked, QStringLiteral("The settings file was changed by another program since "
                                        "Sleevium started: \"%1\". Overwrite it with the "
                                        "positions and sizes of this window, or keep the file as "
                                        "it is?")
                             .arg(QDir::toNativeSeparators(settingsFile())));
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains(QStringLiteral("Overwrite it")));
        EXPECT_TRUE(buttons.contains(QStringLiteral("Keep the file as it is")));
    }
    EXPECT_EQ(endCount, 1);
    CoverGeometryTable edited;
    CoverGeometryDefaults::resetToDefaults(edited);
    edited.entry(A::Cover2X, 1) = GeometryEntry::text(QStringLiteral("2.545"));
    EXPECT_EQ(readAll(settingsFile()),
              c.overwritten ? SettingsFile::serialize(edited, u'.') : theirs);
    EXPECT_EQ(storedValue(QStringLiteral("Default/Path")), QDir::currentPath());
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ChangedFile,
    testing::Values(ChangedFileCase{"Overwrite", otherProgramsFile, false, "Overwrite it", true},
                    ChangedFileCase{"Keep", otherProgramsFile, false, "Keep the file as it is",
                                    false},
                    ChangedFileCase{"Unattended", otherProgramsFile, true, nullptr, false},
                    ChangedFileCase{"TheSameBytesAgain", [] { return defaultFileBytes(); }, false,
                                    nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The data folder removed or renamed while the program ran: the close makes it again, as
// start-up would, and saves there without a word.
TEST_F(MainWindowTest, AFolderGoneWhileRunningIsMadeAgainAtTheClose)
{
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "removed");
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        writeAll(settingsFile(), defaultFileBytes());
        endCount = 0;
        frm_Main& w = load();
        QTest::keyClicks(child<QLineEdit>("txtSize1h"), QStringLiteral("5"));
        const QString elsewhere = documents.filePath(QStringLiteral("Renamed"));
        if (renamed)
            ASSERT_TRUE(QDir().rename(dataFolder(), elsewhere));
        else
            ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
        test::ModalDialogDriver driver(&test::ModalDialogDriver::reject);
        w.close();
        EXPECT_EQ(driver.handledCount(), 0) << qPrintable(driver.unexpectedDialogs().join(u' '));
        EXPECT_EQ(endCount, 1);
        EXPECT_EQ(readAll(settingsFile()).left(7), QByteArray("12.15\r\n"));
        if (renamed) {
            EXPECT_EQ(readAll(elsewhere + QStringLiteral("/sleevium.slv")), defaultFileBytes());
        }
        window.reset();
        QDir(elsewhere).removeRecursively();
    }
}

TEST_F(MainWindowTest, ExitEndsWithoutWritingAnything)
{
    frm_Main& w = load();
    QTest::keyClicks(child<QLineEdit>("txtSize1h"), QStringLiteral("5"));
    child<QAction>("mnu_Exit")->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QFile::exists(settingsStorePath()));
    (void)w;
}

// --- Reset ---------------------------------------------------------------------------

TEST_F(MainWindowTest, ResetAnsweredNoChangesNothing)
{
    frm_Main& w = load();
    QTest::keyClicks(child<QLineEdit>("txtSize1h"), QStringLiteral("5"));
    const CoverGeometryTable before = w.geometryTable();
    BoxSeen question;
    test::ModalDialogDriver driver(answer(&question, QMessageBox::No));
    child<QAction>("mnu_reset")->trigger();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(question.caption, test::kTitle);
    EXPECT_EQ(question.text,
              QStringLiteral("Are you sure you want to reset all settings to the default?"));
    EXPECT_EQ(question.icon, QMessageBox::NoIcon);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);

    EXPECT_TRUE(w.geometryTable() == before);
    EXPECT_EQ(text("txtSize1h"), QStringLiteral("12.15"));
    EXPECT_EQ(endCount, 0);
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QFile::exists(settingsStorePath()));
}

TEST_F(MainWindowTest, ResetAnsweredYesSavesTheDefaultsAndEnds)
{
    load();
    // A user type and a field changed just before: neither survives the reset.
    child<QComboBox>("cmb_TypeB")->setCurrentIndex(9);
    QTest::keyClicks(child<QLineEdit>("txt_CDY_B"), QStringLiteral("9"));
    BoxSeen question, notice;
    test::ModalDialogDriver driver(
        {answer(&question, QMessageBox::Yes), answer(&notice, QMessageBox::Ok)});
    child<QAction>("mnu_reset")->trigger();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(driver.handledCount(), 2);
    EXPECT_EQ(notice.caption, test::kTitle);
    EXPECT_EQ(notice.text, QStringLiteral("Sleevium must now exit to reset all settings."));
    EXPECT_EQ(notice.icon, QMessageBox::Information);
    EXPECT_EQ(notice.buttons, QMessageBox::Ok);

    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(readAll(settingsFile()), defaultFileBytes());
    EXPECT_EQ(storedValue(QStringLiteral("Skin/File")), QStringLiteral("none"));
    EXPECT_EQ(storedValue(QStringLiteral("Default/Path")), QDir::currentPath());
    EXPECT_EQ(text("txt_CDY_B"), QStringLiteral("149")) << "the fields are not updated";
}

// --- Pictures and printing ----------------------------------------------------------

TEST_F(MainWindowTest, APreviewClickAndAPrintButtonUseTheSharedDialog)
{
    frm_Main& w = load();
    w.show();
    // A picture with the proportions of a US back with spine switches cover 1 to that type.
    const QString picture = documents.filePath(QStringLiteral("back.png"));
    QImage image(1280, 1000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    {
        test::ModalDialogDriver driver(test::ModalDialogDriver::chooseFile(picture));
        auto* preview = child<CoverPreview>("ImageA");
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
        EXPECT_EQ(driver.handledCount(), 1);
        EXPECT_EQ(preview->picture().naturalSize(), QSize(1280, 1000));
    }
    EXPECT_EQ(child<QComboBox>("cmb_TypeA")->currentIndex(), 1);
    EXPECT_EQ(text("txtSize1h"), QStringLiteral("15"));
    EXPECT_TRUE(child<QCheckBox>("chk_landscape1")->isChecked());

    test::ModalDialogDriver driver(&test::ModalDialogDriver::reject);
    child<QPushButton>("cmd_PrintA")->click();
    EXPECT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_EQ(endCount, 0);
}

// The program keeps its own current folder: a chosen picture's folder becomes "Path" at the
// close, yet the process neither moves into it nor keeps it open (it could not be unmounted).
TEST_F(MainWindowTest, AChosenPicturesFolderBecomesThePathWithoutBeingHeld)
{
    frm_Main& w = load();
    w.show();
    const QString start = QDir::currentPath();
    QDir root(documents.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("B")) && root.mkdir(QStringLiteral("C")));
    const QString folderB = root.filePath(QStringLiteral("B"));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(folderB + QStringLiteral("/b.png")));
    ASSERT_TRUE(image.save(root.filePath(QStringLiteral("C/c.png"))));
    const auto choose = [&](const char* preview, const QString& path) {
        test::ModalDialogDriver driver(test::ModalDialogDriver::chooseFile(path));
        auto* image = child<CoverPreview>(preview);
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
        EXPECT_EQ(driver.handledCount(), 1);
    };

    choose("ImageA", folderB + QStringLiteral("/b.png"));
    const auto inB = [&](const QString& path) {
        return path == folderB || path.startsWith(folderB + u'/');
    };
    EXPECT_EQ(QDir::currentPath(), start);
    EXPECT_FALSE(inB(QFileInfo(QStringLiteral("/proc/self/cwd")).symLinkTarget()));
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System))
        EXPECT_FALSE(inB(fd.symLinkTarget())) << qPrintable(fd.symLinkTarget());

    // A cancelled printer dialog leaves its flag "keep the current folder" for the next open.
    {
        test::ModalDialogDriver driver(&test::ModalDialogDriver::reject);
        child<QPushButton>("cmd_PrintB")->click();
        EXPECT_EQ(driver.handledCount(), 1);
    }
    choose("ImageB", root.filePath(QStringLiteral("C/c.png")));
    w.close();
    EXPECT_EQ(storedValue(QStringLiteral("Default/Path")), folderB);
    EXPECT_EQ(QDir::currentPath(), start);
}

// --- Without a mouse: keys, screen readers, drops ---------------------------------------

// What the open dialog offers when it comes up; it is cancelled.
struct OfferedFile {
    QString name;
    QString folder;
};

test::ModalDialogDriver::Action noteOffer(OfferedFile* offer)
{
    return [offer](QWidget* dialog) {
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            offer->name = edit->text();
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            offer->folder = files->directory().absolutePath();
        test::ModalDialogDriver::reject(dialog);
    };
}

void writeImage(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));
}

// The next run's open dialog goes on in the folder of the picture chosen last, which the close
// stored; once that folder is gone (a stick unplugged), in the documents folder.
TEST_F(MainWindowTest, TheOpenDialogStartsWhereTheLastRunLeftOff)
{
    const QString kept = documents.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    writeImage(kept + QStringLiteral("/cover.png"), QSize(300, 200));
    const auto run = [this](const std::function<void(frm_Main&)>& use) {
        window.reset();
        frm_Main& w = load();
        w.show();
        use(w);
        w.close();
    };
    const auto offered = [this] {
        OfferedFile offer;
        test::ModalDialogDriver driver(noteOffer(&offer));
        child<CoverPreview>("ImageB")->click();
        EXPECT_EQ(driver.handledCount(), 1);
        EXPECT_TRUE(offer.name.isEmpty()) << "no file chosen in this run yet";
        return offer.folder;
    };

    run([&](frm_Main&) {
        test::ModalDialogDriver driver(
            test::ModalDialogDriver::chooseFile(kept + QStringLiteral("/cover.png")));
        child<CoverPreview>("ImageA")->click();
        EXPECT_EQ(driver.handledCount(), 1);
    });
    EXPECT_EQ(storedValue(QStringLiteral("Default/Path")), kept);
    run([&](frm_Main&) { EXPECT_EQ(offered(), kept); });
    EXPECT_EQ(storedValue(QStringLiteral("Default/Path")), kept) << "kept while nothing is chosen";

    ASSERT_TRUE(QDir(kept).removeRecursively());
    const QString userDocuments =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(userDocuments));
    run([&](frm_Main&) { EXPECT_EQ(offered(), userDocuments); });
}

TEST_F(MainWindowTest, CtrlOneAndTwoChooseEachCoversPictureAndThePreviewsSaySo)
{
    frm_Main& w = load();
    w.show();
    const QString square = documents.filePath(QStringLiteral("square.png"));
    writeImage(square, QSize(500, 500));
    child<QComboBox>("cmb_TypeA")->setCurrentIndex(4);
    child<QComboBox>("cmb_TypeB")->setCurrentIndex(4);

    const std::tuple<Qt::Key, const char*, const char*, const char*> keys[] = {
        {Qt::Key_1, "Ctrl+1", "ImageA", "cmb_TypeA"}, {Qt::Key_2, "Ctrl+2", "ImageB", "cmb_TypeB"}};
    for (const auto& [key, keyText, previewName, typeName] : keys) {
        SCOPED_TRACE(keyText);
        auto* preview = child<CoverPreview>(previewName);
        EXPECT_TRUE(preview->toolTip().contains(QLatin1String(keyText)));
        EXPECT_TRUE(preview->accessibleDescription().contains(QLatin1String(keyText)));
        EXPECT_EQ(preview->focusPolicy(), Qt::NoFocus);

        // Wherever the focus is, the key opens this cover's picture choice.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* box = child<QLineEdit>("txt_CDY_B");
        box->setFocus();
        test::ModalDialogDriver driver(test::ModalDialogDriver::chooseFile(square));
        QTest::keyClick(box, key, Qt::ControlModifier);
        EXPECT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QFileDialog")});
        EXPECT_EQ(preview->picture().naturalSize(), QSize(500, 500));
        EXPECT_EQ(child<QComboBox>(typeName)->currentIndex(), 0) << "a square is a US front";
    }
    EXPECT_EQ(child<QLineEdit>("txt_CDY_B")->text(), QStringLiteral("14"));
    EXPECT_EQ(child<QMenu>("settings")->actions().size(), 2) << "no new menu entries";
}

TEST_F(MainWindowTest, ReturnAndEnterPressAFocusedPrintButton)
{
    frm_Main& w = load();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const char* name : {"cmd_PrintA", "cmd_PrintAB", "cmd_PrintB"}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Return ? " Return" : " Enter"));
            auto* button = child<QPushButton>(name);
            button->setFocus();
            {
                test::ModalDialogDriver driver(&test::ModalDialogDriver::reject);
                QTest::keyClick(button, key);
                EXPECT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QPrintDialog")});
            }

            // A held key repeats its press: the button is pressed once, not again.
            test::ModalDialogDriver none(&test::ModalDialogDriver::reject);
            QTest::sendKeyEvent(QTest::Press, button, key, QString(), Qt::NoModifier);
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(button, &repeat);
            QTest::sendKeyEvent(QTest::Release, button, key, QString(), Qt::NoModifier);
            EXPECT_EQ(none.handledCount(), 1);
        }
    }
    EXPECT_EQ(endCount, 0);
}

struct PrintFailureCase {
    const char* button;
    const char* told;
};

TEST_F(MainWindowTest, APrintWithoutAPrintServiceSaysSoWithoutThePrinterDialog)
{
    load().show();
    // The print service is asked on a thread of its own, which reads the server afresh.
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER",
            QFile::encodeName(test::sandboxRoot() + QStringLiteral("/no-cups.sock")));
    const PrintFailureCase cases[] = {
        {"cmd_PrintA", "cover 1 was"},
        {"cmd_PrintB", "cover 2 was"},
        {"cmd_PrintAB", "covers 1 and 2 were"},
    };
    for (const PrintFailureCase& c : cases) {
        SCOPED_TRACE(c.button);
        BoxSeen told;
        test::ModalDialogDriver driver(
            {answer(&told, QMessageBox::Ok), &test::ModalDialogDriver::reject});
        child<QPushButton>(c.button)->click();
        EXPECT_EQ(driver.dialogClasses(), QStringList({QStringLiteral("QMessageBox")}));
        EXPECT_EQ(told.caption, test::kTitle);
        EXPECT_EQ(told.icon, QMessageBox::Warning);
        EXPECT_EQ(told.text, QStringLiteral("The print service is not running, so ") +
                                 QLatin1String(c.told) +
                                 QStringLiteral(" not printed. Start the print service (CUPS), "
                                                "then print again."));
    }
    qputenv("CUPS_SERVER", server);
    EXPECT_EQ(endCount, 0);
}

TEST_F(MainWindowTest, APositionThatIsNoNumberIsNamedByItsCoverAndBox)
{
    load().show();
    child<QLineEdit>("txt_CDX_A")->clear();
    child<QLineEdit>("txt_CDY_B")->clear();
    const PrintFailureCase cases[] = {
        {"cmd_PrintA", "Cover 1 was not printed: its print position X is not a number."},
        {"cmd_PrintB", "Cover 2 was not printed: its print position Y is not a number."},
        {"cmd_PrintAB",
         "Covers 1 and 2 were not printed: the print position X of cover 1 is not a number."},
    };
    for (const PrintFailureCase& c : cases) {
        SCOPED_TRACE(c.button);
        {
            BoxSeen told;
            test::ModalDialogDriver driver({&test::ModalDialogDriver::accept,
                                            answer(&told, QMessageBox::Ok),
                                            &test::ModalDialogDriver::reject});
            child<QPushButton>(c.button)->click();
            EXPECT_EQ(driver.handledCount(), 2);
            EXPECT_EQ(told.caption, test::kTitle);
            EXPECT_EQ(told.text, QLatin1String(c.told));
        }

        // A cancelled dialog says nothing.
        test::ModalDialogDriver cancelled(
            {&test::ModalDialogDriver::reject, &test::ModalDialogDriver::reject});
        child<QPushButton>(c.button)->click();
        EXPECT_EQ(cancelled.dialogClasses(), QStringList{QStringLiteral("QPrintDialog")});
    }
}

TEST_F(MainWindowTest, AChosenFileThatGivesNoPictureIsNamedAndThePreviewKeepsItsPicture)
{
    const QString broken = documents.filePath(QStringLiteral("cover.jpg"));
    writeAll(broken, "not a picture\n");
    // A header that claims 20000 x 20000 pixels: more than the largest picture taken.
    const QString huge = documents.filePath(QStringLiteral("huge.pgm"));
    writeAll(huge, "P5\n20000 20000\n255\n");
    // The reader's own reason, or the limit.
    const std::pair<QString, QString> cases[] = {
        {broken, QStringLiteral("unsupported image format")},
        {huge, QStringLiteral("(20000 x 20000 pixels; the largest taken has 268 megapixels)")},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        // A window of its own: the open dialog would start at the file chosen before.
        load().show();
        auto* preview = child<CoverPreview>("ImageB");
        const qint64 shown = preview->picture().cacheKey();
        BoxSeen told;
        test::ModalDialogDriver driver({test::ModalDialogDriver::chooseFile(path),
                                        answer(&told, QMessageBox::Ok),
                                        &test::ModalDialogDriver::reject});
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
        EXPECT_EQ(driver.handledCount(), 2);
        EXPECT_EQ(preview->picture().cacheKey(), shown);
        EXPECT_EQ(told.caption, test::kTitle);
        const QString start = QStringLiteral("The picture \"%1\" was not loaded: ")
                                  .arg(QDir::toNativeSeparators(path));
        EXPECT_TRUE(told.text.startsWith(start)) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(reason)) << told.text.toStdString();
        EXPECT_TRUE(told.text.endsWith(QStringLiteral(". The cover keeps its picture.")))
            << told.text.toStdString();
    }
}

TEST_F(MainWindowTest, AScreenReadersPressOnAPreviewOpensItsPictureChoiceOnce)
{
    frm_Main& w = load();
    w.show();
    const auto press = [this](const char* name) {
        QAccessibleInterface* preview =
            QAccessible::queryAccessibleInterface(child<CoverPreview>(name));
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->actionInterface(), nullptr);
        EXPECT_EQ(preview->text(QAccessible::Name), name == std::string("ImageA")
                                                        ? QStringLiteral("Cover 1 picture")
                                                        : QStringLiteral("Cover 2 picture"));
        ASSERT_TRUE(preview->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        preview->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Answered first; the dialog comes once the screen reader's request is over.
        QCoreApplication::sendPostedEvents();
    };

    // A press that comes while the open dialog is up opens no second one.
    int opened = -1;
    test::ModalDialogDriver driver([&](QWidget* dialog) {
        // Would answer a second dialog, which would otherwise wait for ever.
        test::ModalDialogDriver second(&test::ModalDialogDriver::reject);
        press("ImageB");
        opened = second.handledCount();
        test::ModalDialogDriver::reject(dialog);
    });
    press("ImageA");
    EXPECT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QFileDialog")});
    EXPECT_EQ(opened, 0);
}

// The menu's commands as a screen reader chooses them: the call returns before the command
// runs (the reset's question box would otherwise hold the screen reader until answered), and
// a command chosen past an open dialog, which the mouse cannot reach, does nothing.
TEST_F(MainWindowTest, AScreenReadersMenuCommandsRunAfterTheCallAndNeverPastADialog)
{
    frm_Main& w = load();
    w.show();
    const auto choose = [this](const QString& name) {
        QAccessibleInterface* menu =
            QAccessible::queryAccessibleInterface(child<QMenu>("settings"));
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* command = nullptr;
        for (int i = 0; i < menu->childCount(); ++i)
            if (menu->child(i)->text(QAccessible::Name) == name)
                command = menu->child(i);
        ASSERT_NE(command, nullptr) << qPrintable(name);
        ASSERT_NE(command->actionInterface(), nullptr);
        command->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const QString reset = QStringLiteral("Reset to Defaults");
    const QString exit = QStringLiteral("Exit");

    int questionsPastTheQuestion = -1;
    int endsPastTheQuestion = -1;
    BoxSeen question;
    test::ModalDialogDriver driver([&](QWidget* dialog) {
        // Would answer a second question, which would otherwise wait for ever.
        test::ModalDialogDriver second(&test::ModalDialogDriver::reject);
        choose(reset);
        choose(exit);
        QCoreApplication::sendPostedEvents();
        questionsPastTheQuestion = second.handledCount();
        endsPastTheQuestion = endCount;
        answer(&question, QMessageBox::No)(dialog);
    });
    choose(reset);
    EXPECT_EQ(driver.handledCount(), 0) << "the question came inside the call";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(question.text,
              QStringLiteral("Are you sure you want to reset all settings to the default?"));
    EXPECT_EQ(questionsPastTheQuestion, 0);
    EXPECT_EQ(endsPastTheQuestion, 0);

    choose(exit);
    EXPECT_EQ(endCount, 0) << "ended inside the call";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

// The landscape check box and the picture sizer are the program's own hidden helpers: a
// screen reader finds every other control on the window, and not them.
TEST_F(MainWindowTest, AScreenReaderFindsEveryControlButTheHiddenHelpers)
{
    frm_Main& w = load();
    w.show();
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(w.centralWidget());
    ASSERT_NE(surface, nullptr);
    QStringList found;
    for (int i = 0; i < surface->childCount(); ++i) {
        QAccessibleInterface* control = surface->child(i);
        ASSERT_NE(control, nullptr) << i;
        EXPECT_EQ(surface->indexOfChild(control), i);
        EXPECT_EQ(control->parent(), surface);
        found << control->object()->objectName();
    }
    QStringList expected;
    for (QWidget* control : w.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        expected << control->objectName();
    expected.removeAll(QStringLiteral("chk_landscape1"));
    expected.removeAll(QStringLiteral("PicSizer"));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.size(), 27) << "2 previews, 2 drop-downs, 8 boxes, 3 buttons, 12 labels";
}

// A drag from a file manager onto a preview, as Qt delivers it.
struct DropCase {
    const char* name;
    const char* preview;
    QMimeData* (*data)(const QDir& dir);
    bool accepted;
    QSize taken; // the picture the preview shows afterwards; empty: nothing changed
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

QMimeData* filesData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

QString pictureIn(const QDir& dir, const char* name, QSize size)
{
    const QString path = dir.filePath(QLatin1String(name));
    writeImage(path, size);
    return path;
}

class PreviewDrop : public MainWindowTest, public testing::WithParamInterface<DropCase> {};

TEST_P(PreviewDrop, TakesOneLocalFileLikeTheOpenDialogWithoutItsOtherEffects)
{
    const DropCase& c = GetParam();
    frm_Main& w = load();
    w.show();
    const QString before = QDir::currentPath();
    QDir dropFolder(documents.path());
    ASSERT_TRUE(dropFolder.mkpath(QStringLiteral("dropped")));
    ASSERT_TRUE(dropFolder.cd(QStringLiteral("dropped")));
    auto* preview = child<CoverPreview>(c.preview);
    auto* type = child<QComboBox>(c.preview == std::string("ImageA") ? "cmb_TypeA" : "cmb_TypeB");
    type->setCurrentIndex(4);
    const qint64 shown = preview->picture().cacheKey();

    const std::unique_ptr<QMimeData> data(c.data(dropFolder));
    const QPoint at = preview->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(preview, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    // Dropped even where the drag was refused: still nothing may change then.
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(preview, &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the file manager must not move it";
    }
    {
        // The picture is taken once the drop itself has been answered. A file that is no
        // picture may be told in a message box, which this closes.
        test::ModalDialogDriver answers(&test::ModalDialogDriver::accept);
        QCoreApplication::sendPostedEvents();
    }

    if (c.taken.isEmpty()) {
        EXPECT_EQ(preview->picture().cacheKey(), shown);
        EXPECT_EQ(type->currentIndex(), 4);
    } else {
        EXPECT_EQ(preview->picture().naturalSize(), c.taken);
        EXPECT_EQ(type->currentIndex(), 1) << "the proportions of a US back with spine";
    }
    // The open dialog neither offers the dropped file nor moved the current folder.
    EXPECT_EQ(QDir::currentPath(), before);
    OfferedFile offer;
    test::ModalDialogDriver driver(noteOffer(&offer));
    preview->click();
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_TRUE(offer.name.isEmpty()) << qPrintable(offer.name);
    EXPECT_EQ(offer.folder, QDir(before).absolutePath());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, PreviewDrop,
    testing::Values(
        DropCase{
            "OnePicture", "ImageA",
            [](const QDir& d) { return filesData({pictureIn(d, "back.png", QSize(1280, 1000))}); },
            true, QSize(1280, 1000)},
        DropCase{"OneNonPicture", "ImageB",
                 [](const QDir& d) {
                     QFile notes(d.filePath(QStringLiteral("notes.txt")));
                     EXPECT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("text\n") > 0);
                     return filesData({notes.fileName()});
                 },
                 true, QSize()},
        DropCase{"TwoPictures", "ImageA",
                 [](const QDir& d) {
                     return filesData({pictureIn(d, "one.png", QSize(1280, 1000)),
                                       pictureIn(d, "two.png", QSize(1280, 1000))});
                 },
                 false, QSize()},
        DropCase{"AMissingFile", "ImageA",
                 [](const QDir& d) { return filesData({d.filePath(QStringLiteral("gone.png"))}); },
                 false, QSize()},
        DropCase{"AFolder", "ImageB", [](const QDir& d) { return filesData({d.path()}); }, false,
                 QSize()},
        DropCase{"ARemoteAddress", "ImageA",
                 [](const QDir&) {
                     auto* data = new QMimeData;
                     data->setUrls({QUrl(QStringLiteral("https://example.org/back.png"))});
                     return data;
                 },
                 false, QSize()},
        DropCase{"TextNamingAPicture", "ImageB",
                 [](const QDir& d) {
                     auto* data = new QMimeData;
                     data->setText(pictureIn(d, "named.png", QSize(1280, 1000)));
                     return data;
                 },
                 false, QSize()}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The window ----------------------------------------------------------------------

// Centimetres on the screen from pixels, through the logical DPI.
double cmOf(int pixels, int dpi) { return pixels * 2.54 / dpi; }

// Where each control lies is measured on the running program, through what a screen reader
// reads of it (ProgramInputTest).
TEST_F(MainWindowTest, TheWindowHasAFixedClientAreaAMinimiseButtonAndItsIcon)
{
    frm_Main& w = load();
    const int dpiX = w.logicalDpiX();
    const int dpiY = w.logicalDpiY();
    const double tolX = cmOf(1, dpiX) / 2 + 1e-9;
    const double tolY = cmOf(1, dpiY) / 2 + 1e-9;
    // The client area below the menu bar, fixed: 24.39 x 13.60 cm.
    const QWidget* client = w.centralWidget();
    EXPECT_NEAR(cmOf(client->width(), dpiX), 24.39, 0.01 + tolX);
    EXPECT_NEAR(cmOf(client->height(), dpiY), 13.60, 0.01 + tolY);
    EXPECT_EQ(client->y(), w.menuBar()->height());
    w.show();
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.height(), w.menuBar()->height() + client->height());

    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(32, 32)));
    // Task switchers' size too; larger ones come from the icon theme.
    EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(48, 48)));
}

TEST_F(MainWindowTest, CaptionsAccessKeysAndLabelLook)
{
    load();
    const std::pair<const char*, const char*> buttons[] = {{"cmd_PrintA", "Print Cover 1"},
                                                           {"cmd_PrintAB", "Print Cover 1 && 2"},
                                                           {"cmd_PrintB", "Print Cover 2"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = child<QPushButton>(name);
        EXPECT_EQ(button->text(), QLatin1String(caption)) << name;
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << name;
    }
    auto* settings = child<QMenu>("settings");
    EXPECT_EQ(settings->title(), QStringLiteral("&Settings"));
    EXPECT_EQ(QKeySequence::mnemonic(settings->title()), QKeySequence(Qt::ALT | Qt::Key_S));
    const QList<QAction*> commands = settings->actions();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0]->objectName(), QStringLiteral("mnu_reset"));
    EXPECT_EQ(commands[0]->text(), QStringLiteral("&Reset to Defaults"));
    EXPECT_EQ(commands[1]->objectName(), QStringLiteral("mnu_Exit"));
    EXPECT_EQ(commands[1]->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(QKeySequence::mnemonic(commands[1]->text()), QKeySequence(Qt::ALT | Qt::Key_X));

    const std::pair<const char*, const char*> labels[] = {
        {"Label10", "Size (cm)"},     {"Label11", "H:"}, {"Label12", "V:"},
        {"Label3", "Print Position"}, {"Label2", "X:"},  {"Label1", "Y:"},
        {"Label9", "Size (cm)"},      {"Label8", "H:"},  {"Label7", "V:"},
        {"Label4", "Print Position"}, {"Label5", "X:"},  {"Label6", "Y:"}};
    for (const auto& [name, caption] : labels) {
        auto* label = child<QLabel>(name);
        EXPECT_EQ(label->text(), QLatin1String(caption)) << name;
        EXPECT_EQ(label->font().family(), QStringLiteral("MS Sans Serif")) << name;
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25) << name;
        EXPECT_EQ(label->font().weight(), QFont::Bold) << name;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 128)) << name;
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus) << name;
    }
    EXPECT_FALSE(child<QComboBox>("cmb_TypeA")->isEditable());
}

TEST_F(MainWindowTest, TheListsBoxesAndButtonsUseTheCaptionsFace)
{
    frm_Main& w = load();
    const QFont caption = child<QLabel>("Label10")->font();
    EXPECT_EQ(caption, frm_Main::captionFont());
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 8.25);
    EXPECT_EQ(w.font().weight(), QFont::Normal);
    const QString captionFace = QFontInfo(caption).family();
    for (const char* name : {"cmb_TypeA", "txtSize1h", "cmd_PrintAB"}) {
        const QFont font = child<QWidget>(name)->font();
        EXPECT_EQ(QFontInfo(font).family(), captionFace) << name;
    }
}

TEST_F(MainWindowTest, TheMenusPopupAndLaterDialogsKeepTheDesktopsFont)
{
    const QFont desktop = QApplication::font();
    frm_Main& w = load();
    ASSERT_NE(w.font().family(), desktop.family());
    EXPECT_EQ(QApplication::font(), desktop);
    auto* settings = child<QMenu>("settings");
    EXPECT_EQ(settings->font(), QApplication::font(settings));
    EXPECT_EQ(settings->font().family(), desktop.family());
    QLineEdit dialogBox;
    EXPECT_EQ(dialogBox.font(), desktop);
}

TEST_F(MainWindowTest, TabCyclesThroughTheControlsFromTheFirstDropDown)
{
    frm_Main& w = load();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmb_TypeA"));

    QStringList order;
    for (const char* name :
         {"cmb_TypeB", "txtSize1h", "txtSize1v", "txt_CDX_A", "txt_CDY_A", "txtSize2h", "txtSize2v",
          "txt_CDX_B", "txt_CDY_B", "cmd_PrintA", "cmd_PrintAB", "cmd_PrintB", "cmb_TypeA"})
        order << QLatin1String(name);
    QStringList seen;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(seen, order);
}

TEST_F(MainWindowTest, HiddenControlsStayHiddenAndPreviewsLieBeneath)
{
    frm_Main& w = load();
    w.show();
    auto* sizer = child<PicSizer>("PicSizer");
    sizer->show();
    EXPECT_FALSE(child<QCheckBox>("chk_landscape1")->isVisible());
    EXPECT_FALSE(sizer->isVisible());
    EXPECT_TRUE(child<CoverPreview>("ImageA")->isVisible());

    // Stacking follows the order of the children: the previews come first, under the rest.
    const QObjectList children = w.centralWidget()->children();
    const qsizetype a = children.indexOf(child<CoverPreview>("ImageA"));
    const qsizetype b = children.indexOf(child<CoverPreview>("ImageB"));
    for (const char* name : {"cmb_TypeA", "cmb_TypeB", "txtSize1h", "txt_CDY_B", "cmd_PrintA",
                             "cmd_PrintAB", "cmd_PrintB", "Label10", "Label6"}) {
        const qsizetype other = children.indexOf(child<QWidget>(name));
        EXPECT_LT(a, other) << name;
        EXPECT_LT(b, other) << name;
    }
    // A tall cover's preview reaches down over the labels but not over the boxes.
    child<QLineEdit>("txtSize1v")->setText(QStringLiteral("30"));
    QWidget* preview = child<CoverPreview>("ImageA");
    QWidget* box = child<QLineEdit>("txtSize1h");
    EXPECT_TRUE(preview->geometry().intersects(box->geometry()));
    EXPECT_EQ(w.centralWidget()->childAt(box->geometry().center()), box);
}

} // namespace
