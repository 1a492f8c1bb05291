// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sleevium::test {

// A private CUPS scheduler for one test program: its own server root, spool, logs and
// socket in a temporary folder, one queue that writes every job's document to a file, and
// CUPS_SERVER pointing this process at it. Start it before the first QPrinter or
// QPrinterInfo: libcups reads CUPS_SERVER once.
class CupsScheduler {
public:
    // The queue's PPD: A4 paper whose printable area starts 12 pt from the left and 18 pt
    // from the top (and ends 12 pt from the right, 24 pt from the bottom); PDF goes through
    // unchanged. Landscape pages are turned counter-clockwise (*LandscapeOrientation: Plus90).
    static constexpr double kPaperWidthPt = 595;
    static constexpr double kPaperHeightPt = 842;
    static constexpr double kMarginLeftPt = 12;
    static constexpr double kMarginTopPt = 18;
    static constexpr double kMarginRightPt = 12;
    static constexpr double kMarginBottomPt = 24;

    static constexpr double kCmPerPt = 2.54 / 72;
    // Where the printable area starts on a portrait page, in cm from the paper's corner.
    static constexpr QPointF kPrintableCornerCm{kMarginLeftPt * kCmPerPt, kMarginTopPt* kCmPerPt};
    // Landscape pages turn counter-clockwise onto the paper: the turned page's printable area
    // starts the paper's bottom margin from its left, the left margin from its top.
    static constexpr QPointF kLandscapePrintableCornerCm{kMarginBottomPt * kCmPerPt,
                                                         kMarginLeftPt* kCmPerPt};

    CupsScheduler();
    ~CupsScheduler(); // stops the scheduler

    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Starts cupsd, creates the queue and makes it the default; false with errorString().
    bool start();
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    QString queueName() const { return QStringLiteral("sleevium-test"); }
    QString socketPath() const;
    QString ppdPath() const { return m_root.path() + QStringLiteral("/printer.ppd"); }

    // Every job the scheduler has taken, finished or not, on the first queue or on another.
    int jobCount();
    int jobCount(const QString& queue);

    // A PPD like the first queue's with one paper of its own: its PPD name ("A5", "Legal"), its
    // size and the printer's margins around the printable area, in points.
    static QByteArray onePaperPpd(const QString& paper, QSizeF sizePt, QMarginsF marginsPt);

    // Another queue like the first one (its backend, jobs written to the same folder), with
    // the first one's PPD or the one given; not the default; false with errorString().
    bool addQueue(const QString& name, const QByteArray& ppd = {});
    bool removeQueue(const QString& name);
    // Whether a queue takes new jobs (cupsaccept, cupsreject with the reason given).
    bool setAcceptingJobs(const QString& queue, bool accepting, const QString& reason = {});
    // Waits until no job is pending and returns the documents written so far, oldest first.
    QStringList waitForJobFiles();
    // The scheduler's log, for failure messages.
    QString errorLog() const;

    // Stops the scheduler where it is (SIGSTOP), as a hung print system; resume() lets it go
    // on (SIGCONT). A test that suspends it resumes it before it ends.
    bool suspend();
    bool resume();
    // Where the scheduler keeps the documents of the jobs it has taken ("d" and the job's
    // number), and a request's document while it arrives (eight hexadecimal digits).
    QString spoolFolder() const { return m_root.path() + QStringLiteral("/spool"); }

private:
    bool writeFiles();
    bool waitUntilReady();
    QString runTool(const QString& program, const QStringList& arguments, bool* ok = nullptr);

    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_cupsd;
    QString m_error;
};

// One scheduler for a whole test program, started before its first test and stopped after
// its last. Register it once per program, at namespace scope:
//   const auto* const cups = testing::AddGlobalTestEnvironment(new CupsEnvironment);
class CupsEnvironment : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // The running scheduler, or null when it could not start.
    static CupsScheduler* scheduler();
};

} // namespace sleevium::test
