// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RecordedPage.h"

#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace sleevium {

// What became of a page sent to the printer.
struct PrintJobResult {
    enum class Status {
        Sent,
        // No printer to send it to (no print system, or none set up).
        NoPrinter,
        // The job could not be begun here (its spool file, say).
        NotStarted,
        // The print system did not take the job; reason says what it answered.
        Refused,
    };
    Status status = Status::Sent;
    // The printer the page was meant for; empty when there is none.
    QString printer;
    QString reason;

    explicit operator bool() const { return status == Status::Sent; }
};

// The program-wide printer: keeps the printer and orientation between prints. Drawing calls
// record the page, in centimetres; endDocument() renders it onto the printer as one job, so
// a print that fails halfway never reaches the printer.
class PrintService {
public:
    PrintService();
    ~PrintService();
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    // The printer the next page goes to. The printer dialog edits this one, so each page
    // goes to the queue chosen for it and the next dialog offers that queue again; the
    // system's default printer is never changed.
    QPrinter* printer() const;

    void setOrientation(PageOrientation orientation);
    PageOrientation orientation() const;

    // Centimetres from the printable area's top-left corner.
    void paintPicture(const Picture& picture, float x, float y, float width, float height);
    void line(float x1, float y1, float x2, float y2);
    void lineTo(float x2, float y2);

    // Sends the page drawn so far as one job and says whether the printer took it. A backend
    // that fails later, after the print system accepted the job, is not seen here.
    PrintJobResult endDocument();
    // Drops the page drawn so far without printing it.
    void discardPage();

    // The page drawn since the last end.
    const RecordedPage& page() const { return m_page; }
    // Called with each page as it goes to the printer; the service keeps no copy.
    void setSendingObserver(std::function<void(const RecordedPage&)> observer)
    {
        m_sending = std::move(observer);
    }

private:
    PrintJobResult sendPage();
    void replacePrinter();

    static std::unique_ptr<QPrinter> makePrinter();

    mutable std::unique_ptr<QPrinter> m_printer;
    RecordedPage m_page;
    std::function<void(const RecordedPage&)> m_sending;
    float m_currentX = 0;
    float m_currentY = 0;
};

} // namespace sleevium
