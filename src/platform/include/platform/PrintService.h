#pragma once

#include "platform/RecordedPage.h"

#include <QString>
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

    // The printer the next page goes to (also what the printer dialog edits).
    QPrinter& printer() const;

    // On: the next page goes to the default printer (the one chosen last in the printer
    // dialog with its default option on, else the system's).
    void setFollowDefaultPrinter(bool follow);
    bool followsDefaultPrinter() const { return m_followDefault; }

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

    // The page drawn since the last end, and the page the last endDocument() sent.
    const RecordedPage& page() const { return m_page; }
    const RecordedPage& lastSentPage() const { return m_lastSent; }

private:
    PrintJobResult sendPage();
    void applyDefaultPrinter();
    void replacePrinter();

    mutable std::unique_ptr<QPrinter> m_printer;
    bool m_followDefault = false;
    RecordedPage m_page;
    RecordedPage m_lastSent;
    float m_currentX = 0;
    float m_currentY = 0;
};

// The program's default printer: set by the printer dialog's default option, else the
// system's default printer.
QString defaultPrinterName();
void setDefaultPrinterName(const QString& name);

} // namespace sleevium
