// SPDX-License-Identifier: GPL-3.0-or-later
// The shared open/printer dialog, driven through the real Qt dialogs.
#include "platform/CommonDialog.h"
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#include "TestNames.h"
#include "platform/PrintService.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sleevium;
using test::ModalDialogDriver;

namespace {

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

const QString kPictureFilter = QStringLiteral(
    "Graphic Files (*.jpg, *.jpeg, *.gif, *.bmp)|*.jpg;*.jpeg;*.gif;*.bmp|JPG Files (*.jpg, "
    "*.jpeg)|*.jpg;*.jpeg|GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|All Files "
    "(*.*)|*.*");

TEST(CommonDialogFilter, EachDescriptionKeepsItsPatternsInQtForm)
{
    EXPECT_EQ(CommonDialog::qtNameFilters(kPictureFilter),
              (QStringList{
                  QStringLiteral("Graphic Files (*.jpg, *.jpeg, *.gif, *.bmp) (*.jpg *.jpeg "
                                 "*.gif *.bmp)"),
                  QStringLiteral("JPG Files (*.jpg, *.jpeg) (*.jpg *.jpeg)"),
                  QStringLiteral("GIF Files (*.gif) (*.gif)"),
                  QStringLiteral("Bitmap Files (*.bmp) (*.bmp)"),
                  QStringLiteral("All Files (*.*) (*)"),
              }));
    EXPECT_TRUE(CommonDialog::qtNameFilters(QString()).isEmpty());
}

class OpenDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("photos")));
        photo = dir.filePath(QStringLiteral("photos/cover.jpg"));
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        dialog.filter = kPictureFilter;
        dialog.cancelError = true;
    }

    QTemporaryDir dir;
    QString photo;
    CommonDialog dialog;
    const QString startDir = QDir::currentPath();
};

TEST_F(OpenDialog, ChosenFileMovesTheCurrentFolderUnlessFlagEightIsSet)
{
    for (int flags : {0x80004, 0x8000C}) {
        CommonDialog fresh;
        fresh.filter = dialog.filter;
        fresh.flags = flags;
        EXPECT_EQ(fresh.currentFolder(), startDir);
        ModalDialogDriver driver(ModalDialogDriver::chooseFile(photo));
        ASSERT_EQ(fresh.showOpen(nullptr), DialogResult::Accepted) << flags;
        EXPECT_EQ(driver.dialogClasses(), QStringList{QStringLiteral("QFileDialog")});
        EXPECT_EQ(fresh.fileName, photo);
        const QString expectedDir = (flags & 0x8) ? startDir : QFileInfo(photo).absolutePath();
        EXPECT_EQ(fresh.currentFolder(), expectedDir) << flags;
        // The process's own working directory is never moved.
        EXPECT_EQ(QDir::currentPath(), startDir) << flags;
    }
}

TEST_F(OpenDialog, WithoutALastFileItStartsInTheCurrentFolder)
{
    dialog.flags = 0;
    {
        ModalDialogDriver choose(ModalDialogDriver::chooseFile(photo));
        ASSERT_EQ(dialog.showOpen(nullptr), DialogResult::Accepted);
    }
    dialog.fileName.clear();
    QString shownDir;
    ModalDialogDriver look([&](QWidget* widget) {
        if (auto* fileDialog = qobject_cast<QFileDialog*>(widget))
            shownDir = fileDialog->directory().absolutePath();
        ModalDialogDriver::reject(widget);
    });
    EXPECT_EQ(dialog.showOpen(nullptr), DialogResult::Cancelled);
    EXPECT_EQ(shownDir, QFileInfo(photo).absolutePath());
}

TEST_F(OpenDialog, StartsAtTheLastFileWithTheFilters)
{
    dialog.fileName = photo;
    QString shownDir;
    QStringList shownSelection, shownFilters;
    ModalDialogDriver driver([&](QWidget* widget) {
        auto* fileDialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_TRUE(fileDialog);
        shownDir = fileDialog->directory().absolutePath();
        shownSelection = fileDialog->selectedFiles();
        shownFilters = fileDialog->nameFilters();
        fileDialog->reject();
    });
    EXPECT_EQ(dialog.showOpen(nullptr), DialogResult::Cancelled);
    EXPECT_EQ(shownDir, QFileInfo(photo).absolutePath());
    EXPECT_EQ(shownSelection, QStringList{photo});
    EXPECT_EQ(shownFilters, CommonDialog::qtNameFilters(kPictureFilter));
    // A cancel changes nothing.
    EXPECT_EQ(dialog.fileName, photo);
    EXPECT_EQ(QDir::currentPath(), startDir);
}

TEST(PrinterDialog, FlagsHideChoicesAndTheChoiceIsThePrinters)
{
    test::CupsScheduler* scheduler = test::CupsEnvironment::scheduler();
    ASSERT_TRUE(scheduler);
    struct Case {
        int flags;
        bool choices;
    };
    for (const Case c : {Case{0, true}, Case{0x8000C, false}}) {
        CommonDialog dialog;
        dialog.flags = c.flags;
        QPrinter printer(QPrinter::HighResolution);
        QAbstractPrintDialog::PrintDialogOptions shown;
        ModalDialogDriver driver([&](QWidget* widget) {
            auto* printDialog = qobject_cast<QPrintDialog*>(widget);
            ASSERT_TRUE(printDialog);
            shown = printDialog->options();
            printDialog->accept();
        });
        ASSERT_EQ(dialog.showPrinter(nullptr, printer), DialogResult::Accepted);
        for (auto option : {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintSelection,
                            QAbstractPrintDialog::PrintPageRange}) {
            EXPECT_EQ(bool(shown & option), c.choices) << c.flags << " " << option;
        }
        EXPECT_EQ(printer.printerName(), scheduler->queueName());
    }
}

// The texts of the buttons, labels and drop-downs a user can reach: the options pane opened
// and every tab looked at.
QStringList offeredTexts(QWidget* dialog)
{
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text().startsWith(QStringLiteral("&Options >>")))
            button->click();
    }
    QStringList texts;
    auto collect = [&] {
        for (auto* widget : dialog->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(dialog) || !widget->isEnabled())
                continue;
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                texts << button->text().remove(u'&');
            else if (auto* label = qobject_cast<QLabel*>(widget))
                texts << label->text().remove(u'&');
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                texts << combo->itemText(0);
        }
    };
    for (auto* tabs : dialog->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            collect();
        }
    }
    return texts;
}

// The print always has one page: a page range or page set would print nothing.
TEST(PrinterDialog, WithoutPageNumbersNoPageChoiceIsOfferedAndTheWholeDocumentPrints)
{
    struct Case {
        int flags;
        bool pageChoices;
    };
    for (const Case c : {Case{0, true}, Case{0x8000C, false}}) {
        CommonDialog dialog;
        dialog.flags = c.flags;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        QStringList offered;
        ModalDialogDriver driver([&](QWidget* widget) {
            offered = offeredTexts(widget);
            ModalDialogDriver::accept(widget);
        });
        ASSERT_EQ(dialog.showPrinter(nullptr, printer), DialogResult::Accepted);
        EXPECT_TRUE(offered.contains(QStringLiteral("Print all")))
            << offered.join(u'|').toStdString();
        for (const char* choice : {"Pages from", "Pages", "Page Set:", "All Pages"}) {
            EXPECT_EQ(offered.contains(QLatin1String(choice)), c.pageChoices)
                << c.flags << " " << choice << ": " << offered.join(u'|').toStdString();
        }
        EXPECT_EQ(printer.printRange(), c.pageChoices ? QPrinter::PageRange : QPrinter::AllPages);
        EXPECT_EQ(printer.fromPage(), c.pageChoices ? 2 : 0);
        EXPECT_EQ(printer.toPage(), c.pageChoices ? 2 : 0);
    }
}

} // namespace
