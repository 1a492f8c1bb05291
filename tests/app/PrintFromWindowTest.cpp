// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user does: start the program, choose a photo for cover 1, set its place and
// size, press "Print Cover 1" and confirm the printer dialog. The job goes through a private
// CUPS scheduler and its PDF is measured.

#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "PrintedPdf.h"
#include "TestNames.h"
#include "app/frm_Main.h"
#include "cover/CoverPreview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

static void initResources() { Q_INIT_RESOURCE(sleevium); }

using namespace sleevium;
using test::CupsScheduler;
using test::ModalDialogDriver;
using test::PrintedPdf;

namespace {

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

// Replaces a box's text the way a user does: select all, then type.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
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
        ASSERT_TRUE(documents.isValid());
        window = std::make_unique<frm_Main>(
            MainWindowServices{[this] { return documents.path(); },
                               [](const QString&) { return RunningCopy::None; },
                               {},
                               [] {}});
        ASSERT_EQ(window->frm_Main_Load(), frm_Main::LoadResult::Show);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    CupsScheduler* scheduler = nullptr;
    int jobsBefore = 0;
    QTemporaryDir documents;
    std::unique_ptr<frm_Main> window;
};

TEST_F(PrintFromWindow, AChosenPhotoPrintsFramedAtTheAskedPlaceAndSize)
{
    // A 3:2 photo: no type switch, so cover 1 stays "CD Front (US)".
    const QString photo = documents.filePath(QStringLiteral("holiday.jpg"));
    QImage image(1500, 1000, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 100));
    ASSERT_TRUE(image.save(photo, "JPEG", 95));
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
        window->findChild<QPushButton*>(QStringLiteral("cmd_PrintA"))->click();
        ASSERT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QPrintDialog")});
    }
    const QStringList jobs = scheduler->waitForJobFiles();
    ASSERT_EQ(scheduler->jobCount(), jobsBefore + 1) << scheduler->errorLog().toStdString();
    ASSERT_FALSE(jobs.isEmpty());

    // The job as it left the program, for a person (or a before/after comparison) to look at.
    const QString artefacts = QStringLiteral(SLEEVIUM_ARTEFACT_DIR);
    QDir().mkpath(artefacts);
    QFile::remove(artefacts + QStringLiteral("/printed-cover.pdf"));
    EXPECT_TRUE(QFile::copy(jobs.constLast(), artefacts + QStringLiteral("/printed-cover.pdf")));

    const PrintedPdf pdf(jobs.constLast());
    const QImage page = pdf.wholePage();
    EXPECT_LT(page.width(), page.height()) << "a 12 cm wide cover prints on a portrait page";
    pdf.expectCover(QRectF(1, 2, 12, 9.5).translated(CupsScheduler::kPrintableCornerCm),
                    qGray(qRgb(200, 200, 100)));
}

// The printer refuses the job after the dialog was confirmed: one message box, with the
// window's title as caption, names the cover, the printer and what the print system said.
TEST_F(PrintFromWindow, ARefusedJobIsToldInOneMessageBox)
{
    ASSERT_TRUE(scheduler->setAcceptingJobs(scheduler->queueName(), false));
    QString caption, text;
    {
        ModalDialogDriver driver({&ModalDialogDriver::accept,
                                  [&](QWidget* dialog) {
                                      caption = dialog->windowTitle();
                                      if (auto* box = qobject_cast<QMessageBox*>(dialog))
                                          text = box->text();
                                      ModalDialogDriver::accept(dialog);
                                  },
                                  &ModalDialogDriver::reject});
        window->findChild<QPushButton*>(QStringLiteral("cmd_PrintB"))->click();
        EXPECT_EQ(driver.dialogClasses(),
                  QStringList({QStringLiteral("QPrintDialog"), QStringLiteral("QMessageBox")}));
    }
    EXPECT_TRUE(scheduler->setAcceptingJobs(scheduler->queueName(), true));
    EXPECT_EQ(caption, test::kTitle);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cover 2 was not printed: the printer "
                                               "\"sleevium-test\" did not take the job. The "
                                               "print system said: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not accepting jobs"))) << text.toStdString();
    EXPECT_EQ(scheduler->jobCount(), jobsBefore);
}

} // namespace
