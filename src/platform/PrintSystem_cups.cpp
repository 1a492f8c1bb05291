// SPDX-License-Identifier: GPL-3.0-or-later
#include "CupsAnswer.h"
#include "PrintSystem.h"

#include "platform/PdfPage.h"

#include <cups/cups.h>

#include <cerrno>
#include <memory>

#include <QCoreApplication>

namespace sleevium {

namespace {

// How often a wait on the scheduler looks whether it should go on: cancelled, stalled.
constexpr double kPollSeconds = 0.1;
// Statuses below this are successes, some with remarks (0x0001: attributes ignored).

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

int milliseconds(std::chrono::milliseconds timeout)
{
    return int(std::min<qint64>(timeout.count(), 24 * 3600 * 1000));
}

// A connection of this thread's own to the scheduler (libcups keeps one per thread, and this
// one gets time-outs); NotRunning or NotAnswering in `failure` when there is none.
Connection connectToScheduler(std::chrono::milliseconds timeout, PrintSystemAnswer& failure)
{
    int cancel = 0;
    errno = 0;
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 milliseconds(timeout), &cancel));
    if (!http)
        failure =
            errno == ETIMEDOUT ? PrintSystemAnswer::NotAnswering : PrintSystemAnswer::NotRunning;
    return http;
}

// A question's wait: gives up at its deadline.
int giveUp(http_t*, void*) { return 0; }

QByteArray printerUri(const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    return uri;
}

QByteArray queueOf(const QString& printer) { return printer.section(u'/', 0, 0).toUtf8(); }

QString stateMessage(http_t* http, const QByteArray& queue)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    ipp_t* response = cupsDoRequest(http, request, "/");
    QString message;
    if (ipp_attribute_t* said = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(said, 0, nullptr)).trimmed();
    ippDelete(response);
    return message;
}

// The job's wait on the scheduler: notes a stall, and gives up once the job is withdrawn,
// except while an answer must still be heard (whether a job was made, whether it went).
struct JobWait {
    JobProgress& progress;
    bool mustHearBack = false;
};

int jobTimeout(http_t*, void* data)
{
    auto& wait = *static_cast<JobWait*>(data);
    JobProgress& progress = wait.progress;
    if (progress.abandoned || (progress.cancelled && !wait.mustHearBack))
        return 0;
    if (!progress.stalled &&
        steadyMs() - progress.lastProgressMs >= qint64(progress.stallTimeout.count())) {
        progress.stalled = true;
        if (progress.changed)
            progress.changed();
    }
    return 1;
}

void moved(JobProgress& progress) { progress.lastProgressMs = steadyMs(); }

class OwnPdfJob {
public:
    OwnPdfJob(const RecordedPage& page, const PrintedPage& printed, const JobTicket& ticket,
              JobProgress& progress)
        : m_page(page)
        , m_printed(printed)
        , m_ticket(ticket)
        , m_progress(progress)
        , m_queue(queueOf(ticket.printer))
        , m_instance(ticket.printer.section(u'/', 1).toUtf8())
    {
    }
    ~OwnPdfJob()
    {
        cupsFreeOptions(m_optionCount, m_options);
        cupsFreeDestInfo(m_info);
        if (m_dest)
            cupsFreeDests(1, m_dest);
    }
    OwnPdfJob(const OwnPdfJob&) = delete;
    OwnPdfJob& operator=(const OwnPdfJob&) = delete;

    PrintJobResult send()
    {
        using Status = PrintJobResult::Status;
        moved(m_progress);
        PrintSystemAnswer failure = PrintSystemAnswer::Answering;
        m_http = connectToScheduler(m_progress.answerTimeout, failure);
        if (!m_http)
            return result(failure == PrintSystemAnswer::NotAnswering ? Status::NotAnswering
                                                                     : Status::NotRunning);
        httpSetTimeout(m_http.get(), kPollSeconds, jobTimeout, &m_wait);

        m_dest = cupsGetNamedDest(m_http.get(), m_queue.constData(),
                                  m_instance.isEmpty() ? nullptr : m_instance.constData());
        if (!m_dest) {
            if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
                return result(Status::Refused, noSuchPrinterReason());
            return failed(Status::NotStarted);
        }
        moved(m_progress);
        m_info = cupsCopyDestInfo(m_http.get(), m_dest);
        if (!m_info)
            return failed(Status::NotStarted);
        moved(m_progress);
        collectOptions();
        if (m_progress.cancelled)
            return result(Status::Cancelled);

        // Once asked for, the job may exist whatever happens next: its number must be heard
        // to withdraw it.
        m_wait.mustHearBack = true;
        const ipp_status_t created =
            cupsCreateDestJob(m_http.get(), m_dest, m_info, &m_job,
                              m_ticket.title.toUtf8().constData(), m_optionCount, m_options);
        m_wait.mustHearBack = false;
        if (m_job == 0 || created >= kFirstFailureStatus) {
            if (m_progress.cancelled)
                return result(Status::Cancelled);
            return refused(created);
        }
        moved(m_progress);
        if (m_progress.cancelled)
            return withdrawn();

        if (cupsStartDestDocument(m_http.get(), m_dest, m_info, m_job,
                                  m_ticket.title.toUtf8().constData(), CUPS_FORMAT_PDF, 0, nullptr,
                                  1) != HTTP_STATUS_CONTINUE)
            return m_progress.cancelled ? withdrawn() : withdrawnAfter(Status::NotStarted);
        moved(m_progress);
        const bool written = writePdfPage(
            m_page, m_printed, m_ticket.title, [this](const char* data, qsizetype size) {
                if (m_progress.cancelled)
                    return false;
                if (cupsWriteRequestData(m_http.get(), data, size_t(size)) != HTTP_STATUS_CONTINUE)
                    return false;
                moved(m_progress);
                return true;
            });
        if (!written)
            return m_progress.cancelled ? withdrawn() : withdrawnAfter(Status::NotStarted);

        // The whole document is sent: the answer tells whether the job was taken.
        m_wait.mustHearBack = true;
        const ipp_status_t finished = cupsFinishDestDocument(m_http.get(), m_dest, m_info);
        m_wait.mustHearBack = false;
        if (m_progress.cancelled)
            return withdrawn();
        if (finished >= kFirstFailureStatus) {
            PrintJobResult refusal = refused(finished);
            withdraw();
            return refusal;
        }
        return result(Status::Sent);
    }

private:
    PrintJobResult result(PrintJobResult::Status status, QString reason = {},
                          QString queueReason = {}) const
    {
        return {status, m_ticket.printer, std::move(reason), std::move(queueReason)};
    }

    PrintJobResult failed(PrintJobResult::Status status) const
    {
        if (m_progress.cancelled)
            return result(PrintJobResult::Status::Cancelled);
        return result(status, QString::fromUtf8(cupsLastErrorString()));
    }

    // What the scheduler said, and what the queue says about itself (the reason it refuses
    // jobs, say).
    PrintJobResult refused(ipp_status_t status)
    {
        const QString said =
            status == IPP_STATUS_ERROR_NOT_FOUND
                ? noSuchPrinterReason()
                : refusalText(int(status), QString::fromUtf8(cupsLastErrorString()));
        QString queueReason;
        if (m_http && status != IPP_STATUS_ERROR_NOT_FOUND)
            queueReason = stateMessage(m_http.get(), m_queue);
        return result(PrintJobResult::Status::Refused, said, queueReason);
    }

    PrintJobResult withdrawn()
    {
        withdraw();
        return result(PrintJobResult::Status::Cancelled);
    }

    PrintJobResult withdrawnAfter(PrintJobResult::Status status)
    {
        PrintJobResult failure = failed(status);
        withdraw();
        return failure;
    }

    // Cancels the job on a connection of its own: the job's connection may be in the middle
    // of the document, which the scheduler drops when that connection closes.
    void withdraw()
    {
        m_http.reset();
        if (m_job == 0 || m_progress.abandoned)
            return;
        PrintSystemAnswer failure = PrintSystemAnswer::Answering;
        Connection http = connectToScheduler(m_progress.answerTimeout, failure);
        if (!http)
            return;
        JobWait wait{m_progress, true};
        httpSetTimeout(http.get(), kPollSeconds, jobTimeout, &wait);
        cupsCancelDestJob(http.get(), m_dest, m_job);
    }

    // Qt's choices in Qt's order, a later one replacing an earlier one of the same name; then
    // the instance's own saved options that none of them replaces.
    void collectOptions()
    {
        for (const auto& [name, value] : m_ticket.options)
            m_optionCount =
                cupsAddOption(name.constData(), value.constData(), m_optionCount, &m_options);
        for (int i = 0; i < m_dest->num_options; ++i) {
            const cups_option_t& saved = m_dest->options[i];
            if (!cupsGetOption(saved.name, m_optionCount, m_options))
                m_optionCount = cupsAddOption(saved.name, saved.value, m_optionCount, &m_options);
        }
    }

    const RecordedPage& m_page;
    const PrintedPage& m_printed;
    const JobTicket& m_ticket;
    JobProgress& m_progress;
    QByteArray m_queue;
    QByteArray m_instance;
    JobWait m_wait{m_progress};
    Connection m_http;
    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
    cups_option_t* m_options = nullptr;
    int m_optionCount = 0;
    int m_job = 0;
};

} // namespace

PrintSystemAnswer askPrintSystem(std::chrono::milliseconds timeout)
{
    PrintSystemAnswer failure = PrintSystemAnswer::Answering;
    const qint64 deadline = steadyMs() + timeout.count();
    const Connection http = connectToScheduler(timeout, failure);
    if (!http)
        return failure;
    const double left = std::max<qint64>(deadline - steadyMs(), 1) / 1000.0;
    httpSetTimeout(http.get(), left, giveUp, nullptr);
    // Any answer will do, a failing one too: the scheduler's default printer is the cheapest.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http.get(), request, "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    return answered ? PrintSystemAnswer::Answering : PrintSystemAnswer::NotAnswering;
}

QString queueStateMessage(const QString& queue, std::chrono::milliseconds timeout)
{
    PrintSystemAnswer failure = PrintSystemAnswer::Answering;
    const Connection http = connectToScheduler(timeout, failure);
    if (!http)
        return {};
    httpSetTimeout(http.get(), timeout.count() / 1000.0, giveUp, nullptr);
    return stateMessage(http.get(), queueOf(queue));
}

bool printSystemTakesOwnJobs() { return true; }

void runOwnPdfJob(const RecordedPage& page, const PrintedPage& printed, const JobTicket& ticket,
                  JobProgress& progress)
{
    {
        OwnPdfJob job(page, printed, ticket, progress);
        progress.result = job.send();
    }
    progress.finished = true;
    if (progress.changed)
        progress.changed();
}

} // namespace sleevium
