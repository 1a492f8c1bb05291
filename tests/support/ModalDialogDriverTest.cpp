// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog driver itself: a dialog the test did not expect ends the test with a message
// instead of leaving it waiting.
#include "ModalDialogDriver.h"
#include "TestNames.h"

#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using sleevium::test::ModalDialogDriver;

namespace {

int askWithBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    return box.exec();
}

TEST(ModalDialogDriver, AnswersTheDialogsInOrder)
{
    ModalDialogDriver driver({ModalDialogDriver::accept, ModalDialogDriver::reject});
    QMessageBox first(QMessageBox::Information, QStringLiteral("First"), QStringLiteral("One"),
                      QMessageBox::Ok);
    first.exec();
    EXPECT_EQ(askWithBox(QStringLiteral("Second"), QStringLiteral("Two?")), QDialog::Rejected);
    EXPECT_EQ(driver.handledCount(), 2);
    EXPECT_EQ(driver.pendingCount(), 0);
    EXPECT_TRUE(driver.unexpectedDialogs().isEmpty());
}

TEST(ModalDialogDriver, ADialogWithNoAnswerLeftFailsTheTestNamingIt)
{
    ModalDialogDriver driver(ModalDialogDriver::reject);
    EXPECT_EQ(askWithBox(QStringLiteral("Expected"), QStringLiteral("Yes?")), QDialog::Rejected);
    EXPECT_NONFATAL_FAILURE(askWithBox(QStringLiteral("Surprise"), QStringLiteral("Really?")),
                            "QMessageBox \"Surprise\" saying \"Really?\"");
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(driver.unexpectedDialogs(),
              QStringList{QStringLiteral("QMessageBox \"Surprise\" saying \"Really?\"")});
}

} // namespace
