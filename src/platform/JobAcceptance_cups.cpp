#include "JobAcceptance.h"

#include "CupsLibrary.h"

#include <algorithm>

namespace sleevium {

namespace {

// Statuses below this are successes, some with remarks (0x0001: attributes ignored).
constexpr int kFirstFailureStatus = 0x0400;

int newestJobOf(const CupsLibrary& cups, const QByteArray& queue)
{
    cups_job_t* jobs = nullptr;
    // This user's jobs in any state: a quick job may be done already.
    const int count =
        cups.getJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cups.freeJobs(count, jobs);
    return newest;
}

} // namespace

JobAcceptance::JobAcceptance(const QString& queue)
    : m_queue(queue.toLocal8Bit())
{
    if (const CupsLibrary* cups = CupsLibrary::get(); cups && !m_queue.isEmpty())
        m_newestBefore = newestJobOf(*cups, m_queue);
}

QString JobAcceptance::refusal() const
{
    // Without libcups there is no answer to read back: the job counts as taken.
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups || m_queue.isEmpty())
        return {};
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
