// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's two pictures from the built program as a user runs it: a private X
// display and print scheduler, two pictures chosen through the open dialog, a print of both
// covers through the print dialog, and the job's own PDF rendered to PNG. Writes
// main-window.png and printed-page.png into SLEEVIUM_SCREENSHOT_DIR.

#include "CupsScheduler.h"
#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestNames.h"
#include "XDisplay.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace sleevium;
using test::XDisplay;

namespace {

using test::kTitle;
constexpr int kWaitMs = 30000;
// The window's layout is in twips; the display runs at 96 DPI.
constexpr int pixels(int twips) { return twips * XDisplay::kDpi / 1440; }

const auto* const cups = testing::AddGlobalTestEnvironment(new test::CupsEnvironment);

// A picture that reads well at any size: a sky gradient, a sun and a title.
QImage coverPicture(QSize size, QColor top, QColor bottom, const QString& text)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 90));
    const int sun = size.height() / 4;
    p.drawEllipse(QPoint(size.width() * 2 / 3, size.height() / 3), sun / 2, sun / 2);
    p.setBrush(QColor(20, 30, 40, 200));
    p.drawRect(0, size.height() * 3 / 4, size.width(), size.height() / 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size.height() / 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, size.height() * 3 / 4, size.width(), size.height() / 4), Qt::AlignCenter,
               text);
    return image;
}

// A visible window of the process other than `known`, once there is one; empty when none
// comes in time.
QString waitForOtherWindow(const XDisplay& display, qint64 pid, const QString& known)
{
    for (int look = 0; look < kWaitMs / 50; ++look) {
        const QStringList windows =
            display
                .run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                      QStringLiteral(".")})
                .output.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& w : windows)
            if (w != known)
                return w;
        QThread::msleep(50);
    }
    return {};
}

bool waitForOnly(const XDisplay& display, qint64 pid, const QString& main)
{
    return display
        .waitForWindowsWhere(pid, kTitle,
                             [&](const QStringList& w) { return w == QStringList{main}; })
        .has_value();
}

bool click(const XDisplay& display, const QString& window, int x, int y)
{
    return display
        .run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
              QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        .ok;
}

TEST(Screenshots, WindowAndPrintedPage)
{
    const QString outDir = qEnvironmentVariable("SLEEVIUM_SCREENSHOT_DIR");
    ASSERT_FALSE(outDir.isEmpty()) << "set SLEEVIUM_SCREENSHOT_DIR";
    ASSERT_TRUE(QDir().mkpath(outDir));
    test::CupsScheduler* scheduler = test::CupsEnvironment::scheduler();
    ASSERT_NE(scheduler, nullptr);
    XDisplay display;
    ASSERT_TRUE(display.start()) << qPrintable(display.errorString());

    test::TestAccount account;
    ASSERT_TRUE(account.isValid());
    // A square front, and a back with the proportions of a US back with spine.
    const QString front = account.path(QStringLiteral("front.jpg"));
    const QString back = account.path(QStringLiteral("back.jpg"));
    ASSERT_TRUE(coverPicture({1200, 1200}, QColor(40, 90, 170), QColor(240, 150, 90),
                             QStringLiteral("Evening Songs"))
                    .save(front, "jpeg", 92));
    ASSERT_TRUE(coverPicture({1512, 1190}, QColor(30, 110, 90), QColor(210, 220, 140),
                             QStringLiteral("Track list"))
                    .save(back, "jpeg", 92));

    QProcess app;
    QProcessEnvironment env =
        account.environment(display.clientEnvironment(QProcessEnvironment::systemEnvironment()));
    env.insert(QStringLiteral("CUPS_SERVER"), scheduler->socketPath());
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(account.root());
    app.start(test::programPath(), {});
    ASSERT_TRUE(app.waitForStarted(kWaitMs));
    const QStringList windows = display.waitForWindows(app.processId(), kTitle);
    ASSERT_EQ(windows.size(), 1);
    const QString main = windows.first();
    const int menuBar = display.clientGeometry(main).height() - pixels(7710);

    // Each preview's top-left area opens its cover's open dialog; the file name box has the
    // focus, and a full path there opens that file.
    for (const auto& [leftTwips, file] : {std::pair{240, front}, std::pair{8400, back}}) {
        ASSERT_TRUE(display.activate(main));
        ASSERT_TRUE(click(display, main, pixels(leftTwips) + 40, menuBar + pixels(720) + 40));
        const QString dialog = waitForOtherWindow(display, app.processId(), main);
        ASSERT_FALSE(dialog.isEmpty()) << "no open dialog";
        ASSERT_TRUE(display.activate(dialog));
        ASSERT_TRUE(display.typeText(file));
        ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
        ASSERT_TRUE(waitForOnly(display, app.processId(), main));
    }
    QThread::msleep(500); // the last repaint after the dialog went
    ASSERT_TRUE(display
                    .run(QStringLiteral("import"), {QStringLiteral("-window"), main,
                                                    outDir + QStringLiteral("/main-window.png")})
                    .ok);

    // "Print Cover 1 & 2", then Print in the print dialog: the scheduler's queue is the
    // default printer.
    ASSERT_TRUE(display.activate(main));
    ASSERT_TRUE(click(display, main, pixels(6240 + 712), menuBar + pixels(7080 + 217)));
    const QString printDialog = waitForOtherWindow(display, app.processId(), main);
    ASSERT_FALSE(printDialog.isEmpty()) << "no print dialog";
    ASSERT_TRUE(display.activate(printDialog));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("Return")}));
    const QStringList jobs = scheduler->waitForJobFiles();
    ASSERT_EQ(jobs.size(), 1) << qPrintable(scheduler->errorLog());
    const QString prefix = account.path(QStringLiteral("page"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), jobs.first(), prefix});
    ASSERT_TRUE(render.waitForFinished(kWaitMs) && render.exitCode() == 0);
    QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // A thin border shows where the paper ends on the README's white.
    QImage framed(page.size() + QSize(2, 2), QImage::Format_RGB32);
    framed.fill(QColor(160, 160, 160));
    QPainter(&framed).drawImage(1, 1, page);
    ASSERT_TRUE(framed.save(outDir + QStringLiteral("/printed-page.png")));

    ASSERT_TRUE(waitForOnly(display, app.processId(), main));
    ASSERT_TRUE(display.activate(main));
    ASSERT_TRUE(display.sendKeys({QStringLiteral("alt+F4")}));
    ASSERT_TRUE(app.waitForFinished(kWaitMs));
}

} // namespace
