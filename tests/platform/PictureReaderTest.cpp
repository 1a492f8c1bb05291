// SPDX-License-Identifier: GPL-3.0-or-later
// The wait for a picture read off the window's thread, with a load of the test's own that
// blocks until the test lets it go, as a file system that does not answer would. The same
// against a real FUSE mount is ProgramTest's StalledRead.

#include "platform/PictureReader.h"
#include "ModalDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace sleevium;

namespace {

// Where a load waits until it is let go.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool entered = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        entered = true;
        opened.wait(lock, [this] { return open; });
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    bool hasEntered()
    {
        const std::lock_guard lock(mutex);
        return entered;
    }
};

class PictureReaderTest : public testing::Test {
protected:
    PictureReaderTest()
    {
        box = new QLineEdit(&window);
        window.show();
        box->setFocus();
    }
    ~PictureReaderTest() override { gate->release(); }

    PictureReader::Loader blockedLoader()
    {
        return [gate = gate](const QString&, const PictureLoadWatch&) {
            gate->pass();
            return PictureLoadResult{std::nullopt, QStringLiteral("read at last")};
        };
    }

    QWidget window;
    QLineEdit* box = nullptr;
    // Shared with the load's thread, which may outlive the test.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// Keys for the window while it waits go nowhere; the read that answers later is taken.
TEST_F(PictureReaderTest, TheWindowTakesNoInputWhileItWaits)
{
    PictureReader reader(&window, blockedLoader());
    reader.setStallMs(600000);
    QTimer::singleShot(0, &window, [&] {
        EXPECT_TRUE(reader.isLoading());
        QTest::keyClicks(box, QStringLiteral("typed"));
        gate->release();
    });
    const PictureLoadResult result = reader.load(QStringLiteral("/slow/picture.png"));
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.error, QStringLiteral("read at last"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(reader.isLoading());
    QTest::keyClicks(box, QStringLiteral("typed"));
    EXPECT_EQ(box->text(), QStringLiteral("typed")) << "input held after the wait";
}

// A read that sends nothing for the stall time brings a box with Cancel, which ends the wait;
// the read is left to its thread.
TEST_F(PictureReaderTest, AStalledReadOffersCancel)
{
    PictureReader reader(&window, blockedLoader());
    reader.setStallMs(20);
    QString text;
    QMessageBox::StandardButtons buttons;
    test::ModalDialogDriver driver([&](QWidget* dialog) {
        auto* message = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(message, nullptr);
        text = message->text();
        buttons = message->standardButtons();
        message->button(QMessageBox::Cancel)->click();
    });
    const PictureLoadResult result = reader.load(QStringLiteral("/slow/picture.png"));
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.picture.has_value());
    EXPECT_EQ(driver.handledCount(), 1);
    EXPECT_EQ(text, PictureReader::stallText(QStringLiteral("/slow/picture.png")));
    EXPECT_EQ(buttons, QMessageBox::Cancel);
    EXPECT_TRUE(gate->hasEntered());
}

// The end of the program during the wait (a close, a termination) ends it at once; a second
// load asked for meanwhile is refused at once.
TEST_F(PictureReaderTest, AbandonEndsTheWaitAtOnce)
{
    PictureReader reader(&window, blockedLoader());
    reader.setStallMs(600000);
    PictureLoadResult second;
    QTimer::singleShot(0, &window, [&] {
        second = reader.load(QStringLiteral("/other.png"));
        reader.abandon();
    });
    const PictureLoadResult result = reader.load(QStringLiteral("/slow/picture.png"));
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(second.stopped);
    EXPECT_FALSE(reader.isLoading());
}

} // namespace
