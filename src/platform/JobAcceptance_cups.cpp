#include "JobAcceptance.h"

#include <cups/cups.h>

#include <algorithm>

namespace sleevium {

namespace {

// Statuses below this are successes, some with remarks (0x0001: attributes ignored).
constexpr int kFirstFailureStatus = 0x0400;

int newestJobOf(const QByteArray& queue)
{
    cups_job_t* jobs = nullptr;
    // This user's jobs in any state: a quick job may be done already.
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

} // namespace

JobAcceptance::JobAcceptance(const QString& queue)
    : m_queue(queue.toLocal8Bit())
{
    if (!m_queue.isEmpty())
        m_newestBefore = newestJobOf(m_queue);
}

QString JobAcceptance::refusal() const
{
    if (m_queue.isEmpty())
        return {};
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
        return QStringLiteral("There is no such printer (any more).");
    if (said.isEmpty())
        return QStringLiteral("status 0x%1").arg(status, 4, 16, QChar(u'0'));
    return said;
}

} // namespace sleevium
