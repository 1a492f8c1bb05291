// SPDX-License-Identifier: GPL-3.0-or-later
#include "CupsScheduler.h"

#include "ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace sleevium::test {

namespace {

// Generous bounds on waiting for the scheduler: they only stop a broken run from hanging.
constexpr int kStartWaitMs = 30000;
constexpr int kJobWaitMs = 60000;
constexpr int kPollMs = 20;

// Writes each job to DIR/job-ID.pdf, DIR taken from the device URI "sleeviumfile:DIR".
constexpr char kBackend[] = R"SH(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'file sleeviumfile "Unknown" "Sleevium test queue"'
  exit 0
fi
dir=${DEVICE_URI#sleeviumfile:}
if [ -n "$6" ]; then cat "$6" > "$dir/job-$1.part" || exit 1
else cat > "$dir/job-$1.part" || exit 1
fi
mv "$dir/job-$1.part" "$dir/job-$1.pdf"
)SH";

constexpr char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SLVTEST.PPD"
*Manufacturer: "Sleevium"
*Product: "(Sleevium Test Printer)"
*ModelName: "Sleevium Test Printer"
*ShortNickName: "Sleevium Test Printer"
*NickName: "Sleevium Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 24 583 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

// cupsd runs filters as an unprivileged user; as root that is lp, otherwise it can only be
// ourselves.
QString userName()
{
    if (geteuid() == 0)
        return QStringLiteral("lp");
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(geteuid());
}

QString groupName()
{
    if (geteuid() == 0)
        return QStringLiteral("lp");
    const group* gr = getgrgid(getegid());
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(getegid());
}

} // namespace

CupsScheduler::CupsScheduler()
    // Outside the test's private home: the scheduler's own users must reach the spool, and
    // a domain socket path has to stay short.
    : m_root(QDir::tempPath() + QStringLiteral("/slv-cups-XXXXXX"))
{
}

CupsScheduler::~CupsScheduler() { stop(); }

QString CupsScheduler::socketPath() const { return m_root.path() + QStringLiteral("/cups.sock"); }

bool CupsScheduler::writeFiles()
{
    const QString root = m_root.path();
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
    for (const char* sub : {"bin/backend", "spool/temp", "cache", "state", "log", "ppd", "jobs"})
        QDir().mkpath(root + u'/' + QLatin1String(sub));

    // The server programs are the system's, plus our own backend.
    const QDir system(QStringLiteral("/usr/lib/cups"));
    for (const QString& entry : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry != u"backend")
            QFile::link(system.filePath(entry), root + QStringLiteral("/bin/") + entry);
    }
    // Owner-only: as root cupsd then runs the backend as root, which can write the jobs folder.
    if (!writeFile(root + QStringLiteral("/bin/backend/sleeviumfile"), kBackend,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    if (!writeFile(root + QStringLiteral("/printer.ppd"), kPpd,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return false;

    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/temp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ServerBin %1/bin\n"
                                         "AccessLog %1/log/access_log\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "FileDevice Yes\n"
                                         "User %2\n"
                                         "Group %3\n"
                                         "SystemGroup %4\n")
                              .arg(root, userName(), groupName(),
                                   geteuid() == 0 ? QStringLiteral("root") : groupName());
    const QString conf = QStringLiteral("LogLevel debug\n"
                                        "Listen %1\n"
                                        "Browsing Off\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "MaxJobs 0\n"
                                        "PreserveJobHistory Yes\n"
                                        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                        "<Policy default>\n<Limit All>\nOrder allow,deny\n"
                                        "Allow all\n</Limit>\n</Policy>\n")
                             .arg(socketPath());
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    return writeFile(root + QStringLiteral("/cups-files.conf"), files.toLocal8Bit(), readable) &&
           writeFile(root + QStringLiteral("/cupsd.conf"), conf.toLocal8Bit(), readable);
}

QString CupsScheduler::runTool(const QString& program, const QStringList& arguments, bool* ok)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const ToolResult result = test::runTool(program, arguments, kStartWaitMs, env);
    if (ok)
        *ok = result.ok;
    if (ok && !*ok)
        m_error = program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
                  QString::fromLocal8Bit(result.errors);
    return QString::fromLocal8Bit(result.bytes);
}

bool CupsScheduler::waitUntilReady()
{
    const QDeadlineTimer deadline(kStartWaitMs);
    while (!deadline.hasExpired()) {
        if (m_cupsd->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("cupsd ended: ") +
                      QString::fromLocal8Bit(m_cupsd->readAllStandardError()) + errorLog();
            return false;
        }
        if (QFileInfo::exists(socketPath())) {
            bool ok = false;
            const QString out = runTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &ok);
            if (ok && out.contains(QStringLiteral("is running")))
                return true;
        }
        QThread::msleep(kPollMs);
    }
    m_error = QStringLiteral("cupsd did not answer: ") + errorLog();
    return false;
}

bool CupsScheduler::start()
{
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!writeFiles()) {
        m_error = QStringLiteral("cannot write the scheduler's files");
        return false;
    }
    // Before anything in this process asks libcups for a server.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::SeparateChannels);
    m_cupsd->setStandardOutputFile(m_root.path() + QStringLiteral("/log/cupsd.out"));
    // A test program that crashes takes its scheduler with it.
    m_cupsd->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Debian puts the scheduler in /usr/sbin, which is not on a normal user's search path.
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    m_cupsd->start(cupsd.isEmpty() ? QStringLiteral("cupsd") : cupsd,
                   {QStringLiteral("-f"), QStringLiteral("-c"),
                    m_root.path() + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                    m_root.path() + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd->waitForStarted(kStartWaitMs)) {
        m_error = QStringLiteral("cannot run cupsd: ") + m_cupsd->errorString();
        return false;
    }
    if (!waitUntilReady())
        return false;

    bool ok = false;
    runTool(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), queueName(), QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("sleeviumfile:") + m_root.path() + QStringLiteral("/jobs"),
             QStringLiteral("-P"), m_root.path() + QStringLiteral("/printer.ppd")},
            &ok);
    if (!ok)
        return false;
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queueName()}, &ok);
    return ok;
}

void CupsScheduler::stop()
{
    // A suspended scheduler would take its SIGTERM only once it goes on.
    resume();
    stopChild(m_cupsd, kStartWaitMs);
}

bool CupsScheduler::isRunning() const { return m_cupsd && m_cupsd->state() == QProcess::Running; }

int CupsScheduler::jobCount() { return jobCount(queueName()); }

int CupsScheduler::jobCount(const QString& queue)
{
    const QString out =
        runTool(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    return int(out.split(u'\n', Qt::SkipEmptyParts).size());
}

QByteArray CupsScheduler::onePaperPpd(const QString& paper, QSizeF sizePt, QMarginsF marginsPt)
{
    const QByteArray name = paper.toLatin1();
    const QByteArray size =
        QByteArray::number(sizePt.width()) + ' ' + QByteArray::number(sizePt.height());
    // PostScript's corners, from the paper's bottom left.
    const QByteArray area = QByteArray::number(marginsPt.left()) + ' ' +
                            QByteArray::number(marginsPt.bottom()) + ' ' +
                            QByteArray::number(sizePt.width() - marginsPt.right()) + ' ' +
                            QByteArray::number(sizePt.height() - marginsPt.top());
    QByteArray ppd(kPpd);
    ppd.replace("A4/A4", name + '/' + name);
    ppd.replace(": A4", ": " + name);
    ppd.replace("595 842", size);
    ppd.replace("12 24 583 824", area);
    return ppd;
}

bool CupsScheduler::addQueue(const QString& name, const QByteArray& ppd)
{
    QString ppdFile = ppdPath();
    if (!ppd.isEmpty()) {
        ppdFile = m_root.path() + QStringLiteral("/") + name + QStringLiteral(".ppd");
        if (!writeFile(ppdFile, ppd,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                           QFile::ReadOther)) {
            m_error = QStringLiteral("cannot write ") + ppdFile;
            return false;
        }
    }
    bool ok = false;
    runTool(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("sleeviumfile:") + m_root.path() + QStringLiteral("/jobs"),
             QStringLiteral("-P"), ppdFile},
            &ok);
    return ok;
}

bool CupsScheduler::suspend()
{
    return isRunning() && ::kill(pid_t(m_cupsd->processId()), SIGSTOP) == 0;
}

bool CupsScheduler::resume()
{
    return isRunning() && ::kill(pid_t(m_cupsd->processId()), SIGCONT) == 0;
}

bool CupsScheduler::removeQueue(const QString& name)
{
    bool ok = false;
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}, &ok);
    return ok;
}

bool CupsScheduler::setAcceptingJobs(const QString& queue, bool accepting, const QString& reason)
{
    QStringList arguments;
    if (!accepting && !reason.isEmpty())
        arguments << QStringLiteral("-r") << reason;
    bool ok = false;
    runTool(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"),
            arguments << queue, &ok);
    return ok;
}

QStringList CupsScheduler::waitForJobFiles()
{
    const QDeadlineTimer deadline(kJobWaitMs);
    while (!deadline.hasExpired()) {
        // Every queue's jobs: they all write into the same folder.
        const QString pending =
            runTool(QStringLiteral("lpstat"),
                    {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")});
        if (pending.trimmed().isEmpty())
            break;
        QThread::msleep(kPollMs);
    }
    const QDir jobs(m_root.path() + QStringLiteral("/jobs"));
    QStringList files;
    QStringList names = jobs.entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(4).section(u'.', 0, 0).toInt() < b.mid(4).section(u'.', 0, 0).toInt();
    });
    for (const QString& name : names)
        files << jobs.filePath(name);
    return files;
}

QString CupsScheduler::errorLog() const
{
    QFile log(m_root.path() + QStringLiteral("/log/error_log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll().right(4000));
}

namespace {

std::unique_ptr<CupsScheduler>& sharedScheduler()
{
    static std::unique_ptr<CupsScheduler> scheduler;
    return scheduler;
}

} // namespace

void CupsEnvironment::SetUp()
{
    auto scheduler = std::make_unique<CupsScheduler>();
    ASSERT_TRUE(scheduler->start()) << scheduler->errorString().toStdString();
    sharedScheduler() = std::move(scheduler);
}

void CupsEnvironment::TearDown() { sharedScheduler().reset(); }

CupsScheduler* CupsEnvironment::scheduler() { return sharedScheduler().get(); }

} // namespace sleevium::test
