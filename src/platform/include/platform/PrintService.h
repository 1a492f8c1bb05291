// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintableArea.h"
#include "platform/RecordedPage.h"

#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace sleevium {

class WindowWait;

// What became of a page sent to the printer.
struct PrintJobResult {
    enum class Status {
        Sent,
        // No printer to send it to (no print system, or none set up).
        NoPrinter,
        // The job could not be begun or written here (its spool file, say).
        NotStarted,
        // The print system did not take the job; reason says what it answered.
        Refused,
        // The print system is not running or cannot be reached.
        NotRunning,
        // The print system took longer than the answer time-out to answer.
        NotAnswering,
        // The user cancelled the job while the print system did not take it, or the program
        // ended meanwhile; what was not sent is withdrawn.
        Cancelled,
    };
    Status status = Status::Sent;
    // The printer the page was meant for; empty when there is none.
    QString printer;
    QString reason;
    // Refused: what the queue itself says about its state (the reason it gave for refusing
    // jobs), when it says something.
    QString queueReason;

    explicit operator bool() const { return status == Status::Sent; }
};

// The program-wide printer: keeps the printer and orientation between prints. Drawing calls
// record the page, in centimetres; endDocument() renders it for the printer as one job, so
// a print that fails halfway never reaches the printer.
//
// On CUPS the program writes the job's PDF itself (the pictures as their files hold them) and
// streams it into the print system off the window's thread; elsewhere, and for a PDF file,
// Qt's printer paints the page. No question to the print system waits on the window's thread
// here: the window keeps repainting meanwhile (input held back, the busy cursor shown), and a
// print system that does not answer is reported. (Qt's own printer and dialog still ask the
// print system on the window's thread when they are made and shown: checkPrintSystem() comes
// first.)
class PrintService {
public:
    PrintService();
    ~PrintService();
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    struct Settings {
        // The longest the print system may take to answer a question (before the printer
        // dialog, about the chosen printer, or to connect for a job).
        std::chrono::milliseconds answerTimeout{5000};
        // How long a job may make no progress before the user is asked whether to keep
        // waiting; asked again after each such time.
        std::chrono::milliseconds stallTimeout{10000};
        // How long the program's end waits for a job being withdrawn.
        std::chrono::milliseconds endGrace{2000};
    };
    void setSettings(const Settings& settings) { m_settings = settings; }
    const Settings& settings() const { return m_settings; }

    // Who renders a page for a printer: the program's own PDF into the print system (where
    // there is one it can write to, CUPS), or Qt's printer (always for a PDF file).
    enum class Renderer { OwnPdf, QtPrinter };
    void setRenderer(Renderer renderer) { m_renderer = renderer; }
    Renderer renderer() const { return m_renderer; }

    // The parent and caption of the questions asked about a print (a job that waits, a page
    // that does not fit).
    void setQuestionOwner(QWidget* parent, const QString& caption);
    const QString& questionCaption() const { return m_questionCaption; }

    // Asks the print system, off the window's thread, whether it answers: Sent when it does
    // (or there is nothing to ask), else NotRunning or NotAnswering. Comes before the first use
    // of printer() in a print: making the printer and showing its dialog ask the print system
    // on the window's thread.
    PrintJobResult checkPrintSystem();

    // The printer the next page goes to. The printer dialog edits this one, so each page
    // goes to the queue chosen for it and the next dialog offers that queue again; the
    // system's default printer is never changed.
    QPrinter* printer() const;

    void setOrientation(PageOrientation orientation);
    PageOrientation orientation() const;

    // The page as the printer prints it now (size, printable area, the printer's landscape
    // turn asked of the print system off the window's thread); NotAnswering in `failure` and
    // nothing when the print system does not answer. Both renderers print on this page.
    std::optional<PrintedPage> chosenPage(PrintJobResult* failure = nullptr);

    // Centimetres from the printable area's top-left corner.
    void paintPicture(const Picture& picture, float x, float y, float width, float height);
    void line(float x1, float y1, float x2, float y2);
    void lineTo(float x2, float y2);

    // Sends the page drawn so far as one job and says whether the printer took it. The job
    // is written off the window's thread; when the print system takes nothing of it for the
    // stall time-out, a question offers to keep waiting or cancel it. A backend that fails
    // later, after the print system accepted the job, is not seen here.
    PrintJobResult endDocument();
    // Drops the page drawn so far without printing it.
    void discardPage();

    // Whether a job is being sent (endDocument() waits); a close of the window arrives then.
    bool isSending() const { return m_sending != nullptr; }
    // Withdraws the job being sent: endDocument() returns Cancelled, and what the print
    // system has not taken is cancelled there.
    void cancelSending();

    // The page drawn since the last end.
    const RecordedPage& page() const { return m_page; }
    // Called with each page as it goes to the printer; the service keeps no copy.
    void setSendingObserver(std::function<void(const RecordedPage&)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    struct Job;
    PrintJobResult sendPage();
    PrintJobResult sendOwnPdf(const RecordedPage& page, const PrintedPage& printed,
                              const QString& queue);
    PrintJobResult paintWithQt(const RecordedPage& page, const PrintedPage& printed,
                               const QString& queue);
    bool keepWaiting(const QString& printer, WindowWait& wait);
    void replacePrinter();
    void reapJobs();

    static std::unique_ptr<QPrinter> makePrinter();

    mutable std::unique_ptr<QPrinter> m_printer;
    RecordedPage m_page;
    std::function<void(const RecordedPage&)> m_observer;
    float m_currentX = 0;
    float m_currentY = 0;
    Settings m_settings;
    Renderer m_renderer = Renderer::OwnPdf;
    QPointer<QWidget> m_questionParent;
    QString m_questionCaption;
    // The page worked out during this print, for the printer and layout it was asked for: the
    // page the covers are checked against is the page they are sent on, asked of the print
    // system once.
    struct ChosenPage {
        QString printer;
        QPageLayout layout;
        bool native = false;
        PrintedPage page;
    };
    std::optional<ChosenPage> m_chosen;
    // The job being sent, and every job whose thread has not ended yet (a withdrawal that
    // waits for the print system).
    std::shared_ptr<Job> m_sending;
    std::vector<std::shared_ptr<Job>> m_jobs;
};

} // namespace sleevium
