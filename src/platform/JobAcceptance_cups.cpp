// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobAcceptance.h"

#include "CupsLibrary.h"

#include <algorithm>
#include <system_error>

namespace sleevium {

namespace {

// Statuses below this are successes, some with remarks (0x0001: attributes ignored).
constexpr int kFirstFailureStatus = 0x0400;

int newestJobOf(const CupsLibrary& cups, const QByteArray& queue)
{
    // This user's jobs in any state (a quick job may be done already), their ids alone. The
    // scheduler keeps up to 500 finished jobs by default: with 500, the attributes libcups's
    // own job list asks for took 17 ms, the ids 4 to 8.
    // An instance ("queue/instance") is its queue with other options: the jobs are the queue's.
    const qsizetype slash = queue.indexOf('/');
    const QByteArray name = slash < 0 ? queue : queue.left(slash);
    ipp_t* request = cups.newRequest(IPP_OP_GET_JOBS);
    char uri[HTTP_MAX_URI];
    cups.assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.constData());
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cups.user());
    cups.addBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                   "job-id");
    // The request is freed by the call; no answer leaves 0, and the failure as the status.
    ipp_t* response = cups.doRequest(CUPS_HTTP_DEFAULT, request, "/");
    int newest = 0;
    for (ipp_attribute_t* id = cups.findAttribute(response, "job-id", IPP_TAG_INTEGER); id;
         id = cups.findNextAttribute(response, "job-id", IPP_TAG_INTEGER))
        newest = std::max(newest, cups.getInteger(id, 0));
    cups.deleteIpp(response);
    return newest;
}

} // namespace

JobAcceptance::JobAcceptance(const QString& queue)
    : m_queue(queue.toLocal8Bit())
{
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups || m_queue.isEmpty())
        return;
    // libcups keeps a connection and a status per thread: the printing thread's are untouched.
    try {
        m_noting = std::thread([this, cups] { m_newestBefore = newestJobOf(*cups, m_queue); });
    } catch (const std::system_error&) {
        m_newestBefore = newestJobOf(*cups, m_queue);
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
    // Without libcups there is no answer to read back: the job counts as taken.
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups || m_queue.isEmpty())
        return {};
    // The status of this thread's last request, which is Qt's hand-over: an older failure of
    // the thread stays only where Qt made no request, and then no job was made either.
    const int status = cups->lastError();
    if (status < kFirstFailureStatus)
        return {};
    const QString said = QString::fromUtf8(cups->lastErrorString());
    // A failing status with a new job on the queue is not the job's: it was taken.
    if (newestJobOf(*cups, m_queue) > m_newestBefore)
        return {};
    // For a queue that is gone libcups says only "No such file or directory".
    if (cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, m_queue.constData(), nullptr))
        cups->freeDests(1, dest);
    else if (cups->lastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return QStringLiteral("There is no such printer (any more).");
    if (said.isEmpty())
        return QStringLiteral("status 0x%1").arg(status, 4, 16, QChar(u'0'));
    return said;
}

} // namespace sleevium
