// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintService.h"

#include "JobAcceptance.h"
#include "PlatformLog.h"
#include "PrintSystem.h"
#include "WindowWait.h"
#include "model/Units.h"
#include "platform/PrintableArea.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <system_error>
#include <thread>

namespace sleevium {

namespace {

// Where the print engine keeps the options the printer dialog's property pages set, as
// name, value, name, value...
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

const char* statusText(PrintJobResult::Status status)
{
    switch (status) {
    case PrintJobResult::Status::Sent:
        return "sent";
    case PrintJobResult::Status::NoPrinter:
        return "no printer";
    case PrintJobResult::Status::NotStarted:
        return "the job could not be started:";
    case PrintJobResult::Status::Refused:
        return "the print system refused the job:";
    case PrintJobResult::Status::NotRunning:
        return "the print system is not running";
    case PrintJobResult::Status::NotAnswering:
        return "the print system did not answer";
    case PrintJobResult::Status::Cancelled:
        return "cancelled while the print system did not take it";
    }
    return "";
}

// The job's options as Qt's CUPS print engine hands them to the print system, so a job
// carries every choice of the printer dialog the same way on both renderers.
JobTicket ticketOf(QPrinter& printer)
{
    JobTicket ticket;
    ticket.printer = printer.printerName();
    ticket.title = printer.docName();
    const QPageLayout layout = printer.pageLayout();
    const auto add = [&ticket](QByteArray name, QByteArray value) {
        ticket.options.append(qMakePair(std::move(name), std::move(value)));
    };
    add("media", layout.pageSize().key().toLocal8Bit());
    const int copies = printer.copyCount();
    if (copies > 1)
        add("copies", QByteArray::number(copies));
    if (copies > 1 && printer.collateCopies())
        add("Collate", "True");
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        add("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    if (landscape)
        add("landscape", "");
    const QStringList chosen = printer.printEngine()->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        add(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
    return ticket;
}

} // namespace

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A job of the program's own PDF and the thread that writes it; the thread shares it, so a
// withdrawal may outlive the wait for it.
struct PrintService::Job {
    RecordedPage page;
    PrintedPage printed;
    JobTicket ticket;
    JobProgress progress;
    std::thread thread;
};

// The printer is made on first use: asking the print system for printers can take a while
// and is not needed until the first print.
PrintService::PrintService() = default;

PrintService::~PrintService()
{
    // Whatever is still being withdrawn gets a moment; then it is left to end on its own.
    for (const std::shared_ptr<Job>& job : m_jobs)
        job->progress.cancelled = true;
    const qint64 deadline = steadyMs() + m_settings.endGrace.count();
    for (const std::shared_ptr<Job>& job : m_jobs) {
        while (!job->progress.finished && steadyMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (job->progress.finished) {
            job->thread.join();
        } else {
            job->progress.abandoned = true;
            job->thread.detach();
        }
    }
}

std::unique_ptr<QPrinter> PrintService::makePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Sleevium"));
    printer->setCreator(QStringLiteral("Sleevium"));
    return printer;
}

QPrinter* PrintService::printer() const
{
    if (!m_printer)
        m_printer = makePrinter();
    return m_printer.get();
}

void PrintService::setQuestionOwner(QWidget* parent, const QString& caption)
{
    m_questionParent = parent;
    m_questionCaption = caption;
}

PrintJobResult PrintService::checkPrintSystem()
{
    // Where the program does not talk to the print system itself, Qt's printer does.
    if (!printSystemTakesOwnJobs())
        return {};
    const std::chrono::milliseconds timeout = m_settings.answerTimeout;
    const std::optional<PrintSystemAnswer> answer = waitOffWindowThread<PrintSystemAnswer>(
        [timeout] { return askPrintSystem(timeout); }, timeout);
    using Status = PrintJobResult::Status;
    PrintJobResult result;
    if (!answer || *answer == PrintSystemAnswer::NotAnswering)
        result.status = Status::NotAnswering;
    else if (*answer == PrintSystemAnswer::NotRunning)
        result.status = Status::NotRunning;
    if (!result)
        qCInfo(lcPlatform).noquote() << "before printing:" << statusText(result.status);
    return result;
}

void PrintService::setOrientation(PageOrientation orientation)
{
    printer()->setPageOrientation(
        orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_page.orientation = orientation;
}

PageOrientation PrintService::orientation() const
{
    return printer()->pageLayout().orientation() == QPageLayout::Landscape
               ? PageOrientation::Landscape
               : PageOrientation::Portrait;
}

std::optional<PrintedPage> PrintService::chosenPage(PrintJobResult* failure)
{
    QPrinter& target = *printer();
    const QPageLayout layout = target.pageLayout();
    const bool native = target.outputFormat() == QPrinter::NativeFormat;
    const QString name = target.printerName();
    if (m_chosen && m_chosen->printer == name && m_chosen->layout == layout &&
        m_chosen->native == native)
        return m_chosen->page;
    const auto remembered = [&](const PrintedPage& page) {
        m_chosen = ChosenPage{name, layout, native, page};
        return page;
    };
    const auto notAnswering = [&]() -> std::optional<PrintedPage> {
        if (failure)
            *failure = {PrintJobResult::Status::NotAnswering, name, {}, {}};
        return std::nullopt;
    };
    // A printer that reports its page itself (Windows) says where its printable area lies for
    // the paper and orientation, landscape pages turned already.
    if (native && printersReportTheirPage()) {
        const std::optional<std::optional<PrintedPage>> own =
            waitOffWindowThread<std::optional<PrintedPage>>(
                [name, layout] { return printerOwnPage(name, layout); }, m_settings.answerTimeout);
        if (!own)
            return notAnswering();
        if (*own)
            return remembered(**own);
    }
    LandscapeTurn turn = LandscapeTurn::Clockwise;
    // Only a landscape page for a print system is turned, and only the printer knows how.
    if (native && layout.orientation() == QPageLayout::Landscape) {
        const std::optional<LandscapeTurn> asked = waitOffWindowThread<LandscapeTurn>(
            [name] { return landscapeTurnOf(name); }, m_settings.answerTimeout);
        if (!asked)
            return notAnswering();
        turn = *asked;
    }
    return remembered(printedPageOf(layout, native, turn));
}

void PrintService::paintPicture(const Picture& picture, float x, float y, float width, float height)
{
    m_page.steps.push_back(PictureStep{picture, x, y, width, height});
}

void PrintService::line(float x1, float y1, float x2, float y2)
{
    m_currentX = x1;
    m_currentY = y1;
    lineTo(x2, y2);
}

void PrintService::lineTo(float x2, float y2)
{
    const LineStep step{m_currentX, m_currentY, x2, y2};
    m_page.steps.push_back(step);
    m_currentX = step.x2;
    m_currentY = step.y2;
}

void PrintService::discardPage()
{
    m_page.steps.clear();
    // Each print asks its printer again.
    m_chosen.reset();
}

void PrintService::replacePrinter()
{
    // A QPrinter whose job failed to start refuses every later change: start over with its
    // printer and orientation.
    const QString name = m_printer->printerName();
    const QPageLayout::Orientation orientation = m_printer->pageLayout().orientation();
    m_printer = makePrinter();
    if (!name.isEmpty())
        m_printer->setPrinterName(name);
    m_printer->setPageOrientation(orientation);
}

PrintJobResult PrintService::endDocument()
{
    PrintJobResult result = sendPage();
    m_chosen.reset();
    if (!result)
        qCInfo(lcPlatform).noquote()
            << "page for the printer"
            << (result.printer.isEmpty() ? QStringLiteral("(none)") : result.printer)
            << "not printed:" << statusText(result.status) << result.reason << result.queueReason;
    return result;
}

PrintJobResult PrintService::sendPage()
{
    RecordedPage page = m_page;
    page.orientation = orientation();
    m_page.steps.clear();
    if (page.isEmpty())
        return {};
    QPrinter& target = *printer();
    // Without a print system Qt falls back to PDF output with no file: no printer at all.
    const bool native = target.outputFormat() == QPrinter::NativeFormat;
    const QString queue = native ? target.printerName() : QString();
    PrintJobResult failure;
    const std::optional<PrintedPage> printed = chosenPage(&failure);
    if (!printed)
        return failure;
    if (m_observer)
        m_observer(page);
    if (native && !queue.isEmpty() && m_renderer == Renderer::OwnPdf && printSystemTakesOwnJobs())
        return sendOwnPdf(page, *printed, queue);
    return paintWithQt(page, *printed, queue);
}

PrintJobResult PrintService::paintWithQt(const RecordedPage& page, const PrintedPage& printed,
                                         const QString& queue)
{
    using Status = PrintJobResult::Status;
    QPrinter& target = *printer();
    // Full page, then our own offset by the printer's hardware margins in floating point:
    // Qt's own page margins would round the origin to whole points.
    target.setFullPage(true);
    // Qt's own margins still move the origin of some engines in full page mode (Windows').
    target.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&target)) {
        replacePrinter();
        return {queue.isEmpty() ? Status::NoPrinter : Status::NotStarted, queue, {}, {}};
    }
    const double devicePerCm = dotsPerCm(target.resolution());
    const QPointF origin = printed.printableCornerPt() * (target.resolution() / kPointsPerInch);
    // Qt hands the job to the print system at the end and ignores its answer.
    JobAcceptance acceptance(queue);
    renderPage(page, painter, origin, devicePerCm, devicePerCm);
    acceptance.handOverStarts();
    if (!painter.end())
        return {Status::NotStarted, queue, {}, {}};
    if (QString refusal = acceptance.refusal(); !refusal.isEmpty())
        return {Status::Refused, queue, std::move(refusal),
                queueStateMessage(queue, m_settings.answerTimeout)};
    return {Status::Sent, queue, {}, {}};
}

PrintJobResult PrintService::sendOwnPdf(const RecordedPage& page, const PrintedPage& printed,
                                        const QString& queue)
{
    using Status = PrintJobResult::Status;
    reapJobs();
    auto job = std::make_shared<Job>();
    job->page = page;
    job->printed = printed;
    job->ticket = ticketOf(*printer());
    JobProgress& progress = job->progress;
    progress.answerTimeout = m_settings.answerTimeout;
    progress.stallTimeout = m_settings.stallTimeout;
    progress.lastProgressMs = steadyMs();

    WindowWait wait;
    progress.changed = wait.waker();
    try {
        job->thread = std::thread(
            [job] { runOwnPdfJob(job->page, job->printed, job->ticket, job->progress); });
    } catch (const std::system_error&) {
        return {Status::NotStarted, queue, QStringLiteral("no thread to write the job"), {}};
    }
    m_jobs.push_back(job);
    m_sending = job;
    const auto sent = qScopeGuard([this] { m_sending.reset(); });
    while (!progress.finished) {
        const WindowWait::Outcome outcome = wait.wait();
        if (progress.finished)
            break;
        if (outcome == WindowWait::Outcome::Ending || progress.cancelled) {
            progress.cancelled = true;
            return {Status::Cancelled, queue, {}, {}};
        }
        if (progress.stalled) {
            const bool keep = keepWaiting(queue, wait);
            if (progress.finished)
                break;
            if (!keep || progress.cancelled) {
                progress.cancelled = true;
                return {Status::Cancelled, queue, {}, {}};
            }
            // The wait starts over: the next question comes after another stall time-out.
            progress.lastProgressMs = steadyMs();
            progress.stalled = false;
        }
    }
    reapJobs();
    return progress.result;
}

bool PrintService::keepWaiting(const QString& printer, WindowWait& wait)
{
    const std::shared_ptr<Job> job = m_sending;
    const WindowWait::CursorPause pause(wait);
    const qint64 askedAt = steadyMs();
    const qint64 seconds = std::max<qint64>(1, (m_settings.stallTimeout.count() + 500) / 1000);
    const QString waited =
        seconds == 1 ? QCoreApplication::translate("PrintService", "1 second")
                     : QCoreApplication::translate("PrintService", "%1 seconds").arg(seconds);
    QMessageBox box(
        QMessageBox::Question, m_questionCaption,
        QCoreApplication::translate("PrintService",
                                    "The print service is not taking the print job for the printer "
                                    "\"%1\": nothing has moved for %2. Keep waiting for it, or "
                                    "cancel the print? A cancelled print is withdrawn from the "
                                    "print service.")
            .arg(printer, waited),
        QMessageBox::NoButton, m_questionParent);
    QPushButton* keep = box.addButton(QCoreApplication::translate("PrintService", "Keep Waiting"),
                                      QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("PrintService", "Cancel Print"),
                                        QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    // The question goes away by itself once the job moves again or ends.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &box, [&] {
        if (job->progress.finished || job->progress.cancelled ||
            job->progress.lastProgressMs > askedAt)
            box.done(QMessageBox::Ok);
    });
    watch.start(50);
    qCInfo(lcPlatform).noquote() << "the print system takes nothing of the job for" << printer;
    box.exec();
    return box.clickedButton() != cancel;
}

void PrintService::cancelSending()
{
    if (!m_sending)
        return;
    m_sending->progress.cancelled = true;
    if (m_sending->progress.changed)
        m_sending->progress.changed();
}

void PrintService::reapJobs()
{
    std::erase_if(m_jobs, [](const std::shared_ptr<Job>& job) {
        if (!job->progress.finished)
            return false;
        job->thread.join();
        return true;
    });
}

} // namespace sleevium
