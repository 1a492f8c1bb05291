// SPDX-License-Identifier: GPL-3.0-or-later
#include "CupsAnswer.h"
#include "JobAcceptance.h"

#include <cups/cups.h>

#include <algorithm>
#include <system_error>

#include <QCoreApplication>

namespace sleevium {

namespace {

// Statuses below this are successes, some with remarks (0x0001: attributes ignored).

int newestJobOf(const QByteArray& queue)
{
    // This user's jobs in any state (a quick job may be done already), their ids alone: the
    // scheduler keeps hundreds of finished jobs, and asking for more than the ids is slower.
    // An instance ("queue/instance") is its queue with other options: the jobs are the queue's.
    const qsizetype slash = queue.indexOf('/');
    const QByteArray name = slash < 0 ? queue : queue.left(slash);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-id");
    // The request is freed by the call; no answer leaves 0, and the failure as the status.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int newest = 0;
    for (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER); id;
         id = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
        newest = std::max(newest, ippGetInteger(id, 0));
    ippDelete(response);
    return newest;
}

} // namespace

JobAcceptance::JobAcceptance(const QString& queue)
    : m_queue(queue.toLocal8Bit())
{
    if (m_queue.isEmpty())
        return;
    // libcups keeps a connection and a status per thread: the printing thread's are untouched.
    try {
        m_noting = std::thread([this] { m_newestBefore = newestJobOf(m_queue); });
    } catch (const std::system_error&) {
        m_newestBefore = newestJobOf(m_queue);
    }
}

JobAcceptance::~JobAcceptance() { handOverStarts(); }

void JobAcceptance::handOverStarts()
{
    if (m_noting.joinable())
        m_noting.join();
}

QString JobAcceptance::refusal() const
{
    // Without a queue there is no answer to read back: the job counts as taken.
    if (m_queue.isEmpty())
        return {};
    // The status of this thread's last request, which is Qt's hand-over: an older failure of
    // the thread stays only where Qt made no request, and then no job was made either.
    const int status = cupsLastError();
    if (status < kFirstFailureStatus)
        return {};
    const QString said = QString::fromUtf8(cupsLastErrorString());
    // A failing status with a new job on the queue is not the job's: it was taken.
    if (newestJobOf(m_queue) > m_newestBefore)
        return {};
    // For a queue that is gone libcups says only "No such file or directory".
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_queue.constData(), nullptr))
        cupsFreeDests(1, dest);
    else if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return noSuchPrinterReason();
    return refusalText(status, said);
}

} // namespace sleevium
