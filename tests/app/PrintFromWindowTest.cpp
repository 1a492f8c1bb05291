// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user does: start the program, choose a photo for cover 1, set its place and
// size, press "Print Cover 1" and confirm the printer dialog. The job goes through a private
// CUPS scheduler and its PDF is measured; a print service that is stopped or refuses the job
// is told in the print button's message box.

#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "PrintedPdf.h"
#include "RendererNames.h"
#include "TestNames.h"
#include "app/frm_Main.h"
#include "cover/CoverPreview.h"
#include "platform/PrintService.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

static void initResources() { Q_INIT_RESOURCE(sleevium); }

using namespace sleevium;
using test::CupsScheduler;
using test::ModalDialogDriver;
using test::PrintedPdf;
using Renderer = PrintService::Renderer;

namespace {

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

// Replaces a box's text the way a user does: select all, then type.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The image streams of a PDF, as they are stored.
QList<QByteArray> imageStreams(const QString& pdf)
{
    const test::PrintedPdf printed(pdf);
    QList<QByteArray> streams;
    for (const test::ListedImage& image : printed.images())
        streams << printed.rawStream(image.object);
    return streams;
}

// The window in this process, started from a documents folder of the test's own, shown; the
// private scheduler's queue is the default printer.
class PrintFromWindow : public testing::Test {
protected:
    void SetUp() override
    {
        initResources();
        scheduler = test::CupsEnvironment::scheduler();
        ASSERT_TRUE(scheduler && scheduler->isRunning());
        jobsBefore = scheduler->jobCount();
        filesBefore = int(scheduler->waitForJobFiles().size());
        ASSERT_TRUE(documents.isValid());
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
    void TearDown() override { scheduler->resume(); }

    // A window of its own on the documents folder, loaded and shown.
    void openWindow()
    {
        window = std::make_unique<frm_Main>(
            MainWindowServices{[this] { return documents.path(); },
                               [](const QString&) { return RunningCopy::None; },
                               {},
                               [this] { ++ends; }});
        ASSERT_EQ(window->frm_Main_Load(), frm_Main::LoadResult::Show);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QPushButton* button(const char* name) const
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    QString settingsFile() const
    {
        return documents.filePath(QStringLiteral("Sleevium/sleevium.slv"));
    }
    int newJobFiles() { return int(scheduler->waitForJobFiles().size()) - filesBefore; }

    // Presses a print button; each message box that comes is noted and confirmed.
    QStringList pressNoting(const char* name, std::deque<ModalDialogDriver::Action> before = {})
    {
        QStringList told;
        before.push_back([&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                told << box->windowTitle() + QStringLiteral(": ") + box->text();
            ModalDialogDriver::accept(dialog);
        });
        ModalDialogDriver driver(before);
        button(name)->click();
        return told;
    }

    CupsScheduler* scheduler = nullptr;
    int jobsBefore = 0;
    int filesBefore = 0;
    int ends = 0;
    QTemporaryDir documents;
    std::unique_ptr<frm_Main> window;
};

class PrintAPhoto : public PrintFromWindow, public testing::WithParamInterface<Renderer> {};

TEST_P(PrintAPhoto, AChosenPhotoPrintsFramedAtTheAskedPlaceAndSize)
{
    window->printService().setRenderer(GetParam());
    // A 3:2 photo: no type switch, so cover 1 stays "CD Front (US)".
    const QString photo = documents.filePath(QStringLiteral("holiday.jpg"));
    QImage image(1500, 1000, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 100));
    ASSERT_TRUE(image.save(photo, "JPEG", 95));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray photoBytes = file.readAll();
    file.close();
    auto* preview = window->findChild<CoverPreview*>(QStringLiteral("ImageA"));
    ASSERT_NE(preview, nullptr);
    {
        ModalDialogDriver driver(ModalDialogDriver::chooseFile(photo));
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
        ASSERT_EQ(driver.handledCount(), 1);
    }
    ASSERT_EQ(preview->picture().naturalSize(), QSize(1500, 1000));
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("cmb_TypeA"))->currentIndex(), 0);
    // The photo is gone from the disk by the time it prints: the chosen picture is kept.
    QFile::remove(photo);

    const auto box = [&](const char* name) {
        return window->findChild<QLineEdit*>(QLatin1String(name));
    };
    retype(box("txt_CDX_A"), QStringLiteral("1"));
    retype(box("txt_CDY_A"), QStringLiteral("2"));
    retype(box("txtSize1h"), QStringLiteral("12"));
    retype(box("txtSize1v"), QStringLiteral("9.5"));

    {
        ModalDialogDriver driver(&ModalDialogDriver::accept);
        button("cmd_PrintA")->click();
        ASSERT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QPrintDialog")});
    }
    const QStringList jobs = scheduler->waitForJobFiles();
    ASSERT_EQ(scheduler->jobCount(), jobsBefore + 1) << scheduler->errorLog().toStdString();
    ASSERT_FALSE(jobs.isEmpty());

    // The job as it left the program, for a person (or a before/after comparison) to look at.
    const QString artefacts = QStringLiteral(SLEEVIUM_ARTEFACT_DIR);
    QDir().mkpath(artefacts);
    const QString kept =
        artefacts +
        QStringLiteral("/printed-cover-%1.pdf")
            .arg(GetParam() == Renderer::OwnPdf ? QStringLiteral("own") : QStringLiteral("qt"));
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(jobs.constLast(), kept));

    const PrintedPdf pdf(jobs.constLast());
    const QImage page = pdf.wholePage();
    EXPECT_LT(page.width(), page.height()) << "a 12 cm wide cover prints on a portrait page";
    pdf.expectCover(QRectF(1, 2, 12, 9.5).translated(CupsScheduler::kPrintableCornerCm),
                    qGray(qRgb(200, 200, 100)));
    // The program's own PDF carries the photo as the file held it.
    if (GetParam() == Renderer::OwnPdf) {
        EXPECT_TRUE(imageStreams(jobs.constLast()) == QList<QByteArray>{photoBytes});
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, PrintAPhoto,
                         testing::Values(Renderer::OwnPdf, Renderer::QtPrinter),
                         [](const auto& info) { return test::rendererName(info.param); });

// The printer refuses the job after the dialog was confirmed: one message box, with the
// window's title as caption, names the cover, the printer, what the print system said and the
// queue's own reason.
TEST_F(PrintFromWindow, ARefusedJobIsToldInOneMessageBoxWithTheQueuesReason)
{
    ASSERT_TRUE(scheduler->setAcceptingJobs(scheduler->queueName(), false,
                                            QStringLiteral("Toner low, replace the cartridge")));
    const QStringList told = pressNoting("cmd_PrintB", {&ModalDialogDriver::accept});
    EXPECT_TRUE(scheduler->setAcceptingJobs(scheduler->queueName(), true));
    EXPECT_EQ(
        told,
        QStringList{
            test::kTitle +
            QStringLiteral(": Cover 2 was not printed: the printer \"sleevium-test\" did "
                           "not take the job. The print system said: Destination \"sleevium-test\" "
                           "is not accepting jobs. The printer's reason: Toner low, replace the "
                           "cartridge.")});
    EXPECT_EQ(scheduler->jobCount(), jobsBefore);
}

// With the print service stopped the window does not freeze: the button asks it first, off
// the window's thread, and says that it does not answer; no printer dialog comes.
TEST_F(PrintFromWindow, AStoppedPrintServiceIsToldWithoutThePrinterDialog)
{
    window->printService().setSettings(
        {std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    ASSERT_TRUE(scheduler->suspend());
    const QStringList told = pressNoting("cmd_PrintAB");
    EXPECT_TRUE(scheduler->resume());
    EXPECT_EQ(told,
              QStringList{test::kTitle +
                          QStringLiteral(
                              ": The print service is not answering, so covers 1 and 2 "
                              "were not printed. It may be busy or stuck: wait a moment and print "
                              "again, or restart the print service (CUPS).")});
}

// A close, by the user or by a termination signal, while a print waits for a stopped print
// service: the settings are saved, the print is withdrawn and nothing is printed or queued.
TEST_F(PrintFromWindow, AClosingWindowSavesAndWithdrawsThePrintBeingSent)
{
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "termination signal" : "close");
        QFile::remove(settingsFile());
        const int endsBefore = ends;
        // Long enough that no question comes first.
        window->printService().setSettings(
            {std::chrono::milliseconds(5000), std::chrono::milliseconds(60000)});
        window->printService().setSendingObserver([&](const RecordedPage&) {
            EXPECT_TRUE(scheduler->suspend());
            QTimer::singleShot(200, window.get(), [&] {
                // The window runs its events meanwhile, under the busy cursor, and holds the
                // user's input back: keys typed into a box change nothing.
                const QCursor* cursor = QGuiApplication::overrideCursor();
                EXPECT_TRUE(cursor && cursor->shape() == Qt::WaitCursor);
                auto* box = window->findChild<QLineEdit*>(QStringLiteral("txt_CDX_B"));
                const QString before = box->text();
                box->setFocus();
                QTest::keyClicks(box, QStringLiteral("9"));
                EXPECT_EQ(box->text(), before);
                unattended ? window->closeUnattended() : void(window->close());
            });
        });
        const QStringList told = pressNoting("cmd_PrintA", {&ModalDialogDriver::accept});
        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        EXPECT_EQ(ends, endsBefore + 1);
        EXPECT_TRUE(QFileInfo::exists(settingsFile()));
        EXPECT_FALSE(window->printService().isSending());
        EXPECT_TRUE(scheduler->resume());
        EXPECT_EQ(newJobFiles(), 0);
        EXPECT_EQ(scheduler->jobCount(), jobsBefore);
        // Ended, as far as this test's program goes: the next round starts another window.
        window->printService().setSendingObserver({});
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
}

} // namespace
