// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own picture loading and print service, measured in process.
//   print own|qt OUT.pdf COVER1 [COVER2]
//                                   choose the picture(s), then the print step to a PDF file:
//                                   the program's own PDF of the page, or Qt's printer
//   spool RUNS PICTURE              press Print with the real printer dialog, accepted, until
//                                   the job is complete in the spool of a private print
//                                   scheduler (its queue stopped, so jobs stay spooled): the
//                                   program's own PDF, Qt's printer and `lp` of the file, in
//                                   turn, each round
//   session own|qt PICTURE          one session: choose the picture, print it once as above;
//                                   the process's peak memory after each
//   memory PICTURE                  peak and held memory of choosing one picture
//   preview PICTURE RUNS            picture chosen -> preview ready, and a full Qt decode
// A COVER is a picture file or "placeholder" (the program's placeholder picture, one picture
// for both covers as in the window). Cover 1 lies at 2.54, 1.1 cm, cover 2 at 2.54, 14 cm,
// both 12.1 x 12.1 cm, each outlined by its frame as the print buttons draw it.
#include "cover/CoverPrinting.h"
#include "platform/CommonDialog.h"
#include "platform/PdfPage.h"
#include "platform/Picture.h"
#include "platform/PictureLoader.h"
#include "platform/PrintService.h"
#include "platform/PrintableArea.h"

#ifdef SLEEVIUM_BENCH_WITH_SCHEDULER
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sleevium;

namespace {

constexpr float kSide = 12.1f;
constexpr float kX = 2.54f;
constexpr float kY1 = 1.1f;
constexpr float kY2 = 14.0f;

double msSince(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

Picture placeholder()
{
    QFile file(QStringLiteral(SLEEVIUM_PLACEHOLDER_PATH));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Picture::fromEncoded(file.readAll());
}

// The covers' pictures as the window holds them after the user chose them.
std::vector<Picture> choose(const std::vector<QString>& covers, double* loadMs)
{
    std::vector<Picture> pictures;
    Picture shared;
    QElapsedTimer clock;
    clock.start();
    for (const QString& cover : covers) {
        if (cover == u"placeholder") {
            if (shared.isNull())
                shared = placeholder();
            pictures.push_back(shared);
        } else {
            const std::optional<Picture> picture = loadPicture(cover);
            pictures.push_back(picture ? *picture : Picture());
        }
    }
    *loadMs = msSince(clock);
    return pictures;
}

void drawCover(PrintService& service, const Picture& picture, float y)
{
    service.paintPicture(picture, kX, y, kSide, kSide);
    service.line(kX, y, kX + kSide, y);
    service.lineTo(kX + kSide, y + kSide);
    service.lineTo(kX, y + kSide);
    service.lineTo(kX, y);
}

// The print step alone: the page drawn and sent to a PDF file, by the program's own PDF or
// by Qt's printer.
double printStep(PrintService& service, const std::vector<Picture>& pictures, const QString& pdf,
                 bool own)
{
    service.printer()->setOutputFormat(QPrinter::PdfFormat);
    service.printer()->setOutputFileName(pdf);
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        drawCover(service, pictures[i], i == 0 ? kY1 : kY2);
    if (!own)
        return service.endDocument() ? msSince(clock) : -1;
    QFile file(pdf);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const PrintedPage page =
        printedPageOf(service.printer()->pageLayout(), false, LandscapeTurn::Clockwise);
    const bool written = writePdfPage(
        service.page(), page, QStringLiteral("Sleevium"),
        [&](const char* data, qsizetype size) { return file.write(data, size) == size; });
    service.discardPage();
    file.close();
    return written ? msSince(clock) : -1;
}

std::vector<QString> coversFrom(int argc, char** argv, int first)
{
    std::vector<QString> covers;
    for (int i = first; i < argc; ++i)
        covers.push_back(QString::fromLocal8Bit(argv[i]));
    return covers;
}

int printMode(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const bool own = std::strcmp(argv[2], "own") == 0;
    double loadMs = 0;
    const std::vector<Picture> pictures = choose(coversFrom(argc, argv, 4), &loadMs);
    for (const Picture& picture : pictures) {
        if (picture.isNull())
            return 1;
    }
    PrintService service;
    const double stepMs = printStep(service, pictures, QString::fromLocal8Bit(argv[3]), own);
    if (stepMs < 0)
        return 1;
    std::printf("load_ms=%.3f step_ms=%.3f\n", loadMs, stepMs);
    return 0;
}

long statusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field) + 1);
    }
    return -1;
}

#ifdef SLEEVIUM_BENCH_WITH_SCHEDULER
using Clock = std::chrono::steady_clock;

// When the scheduler last took a job's whole document into its spool: it keeps an arriving
// document under a name of its own and renames it to d<job>-<document> once it is complete.
class SpoolWatch {
public:
    explicit SpoolWatch(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                          IN_MOVED_TO | IN_CLOSE_WRITE);
        m_thread = std::thread([this] { watch(); });
    }
    ~SpoolWatch()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int documents() const { return m_documents; }
    Clock::time_point last() const { return Clock::time_point(Clock::duration(m_last)); }
    // Waits until `count` documents have come in all.
    bool waitFor(int count) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (m_documents < count && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_documents >= count;
    }

private:
    void watch()
    {
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const auto now = Clock::now();
            ssize_t n;
            while ((n = read(m_fd, buffer, sizeof buffer)) > 0) {
                for (char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    if (event->len > 0 && event->name[0] == 'd' && std::strchr(event->name, '-')) {
                        m_last = now.time_since_epoch().count();
                        ++m_documents;
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            }
        }
    }
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_documents{0};
    std::atomic<Clock::rep> m_last{0};
    std::thread m_thread;
};

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One press of "Print Cover 1": the real printer dialog, accepted as soon as it is shown;
// from its acceptance until the job's document is complete in the spool. Negative on failure.
double pressPrint(PrintService& service, const Picture& picture, const SpoolWatch& spool)
{
    CommonDialog dialog;
    PrintContext context{dialog, service, nullptr, u'.'};
    const int before = spool.documents();
    Clock::time_point accepted;
    test::ModalDialogDriver driver([&](QWidget* shown) {
        accepted = Clock::now();
        test::ModalDialogDriver::accept(shown);
    });
    const CoverPrintInput input{picture, QString::number(kX), QString::number(kY1), kSide / 2,
                                kSide / 2};
    if (printCover(context, CoverSlot::Cover1, input, false).result != PrintResult::Printed)
        return -1;
    if (!spool.waitFor(before + 1))
        return -1;
    return msBetween(accepted, spool.last());
}

// The floor: `lp` of the file to the same queue, from its start until its document is
// complete in the spool.
double lpPrint(const QString& queue, const QString& picture, const SpoolWatch& spool)
{
    const int before = spool.documents();
    const auto started = Clock::now();
    if (!runTool(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-t"),
                                        QStringLiteral("photo"), picture}))
        return -1;
    if (!spool.waitFor(before + 1))
        return -1;
    return msBetween(started, spool.last());
}

// The queue takes jobs but prints none: each stays complete in the spool, and no filter runs
// beside the next measurement.
bool holdJobs(const test::CupsScheduler& scheduler)
{
    return runTool(QStringLiteral("cupsdisable"), {scheduler.queueName()});
}

int spoolMode(int argc, char** argv, test::CupsScheduler& scheduler)
{
    if (argc != 4)
        return 2;
    const int runs = std::atoi(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    const std::optional<Picture> picture = loadPicture(path);
    if (!picture || !holdJobs(scheduler))
        return 1;
    SpoolWatch spool(scheduler.spoolFolder());
    PrintService own;
    own.setRenderer(PrintService::Renderer::OwnPdf);
    PrintService qt;
    qt.setRenderer(PrintService::Renderer::QtPrinter);
    for (int run = 0; run < runs; ++run) {
        // Each round in another order, so no one of them always follows the same other.
        double ms[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (run + turn) % 3;
            ms[which] = which == 0   ? pressPrint(own, *picture, spool)
                        : which == 1 ? pressPrint(qt, *picture, spool)
                                     : lpPrint(scheduler.queueName(), path, spool);
            if (ms[which] < 0)
                return 1;
            runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), scheduler.queueName()});
        }
        std::printf("own_ms=%.3f qt_ms=%.3f lp_ms=%.3f\n", ms[0], ms[1], ms[2]);
        std::fflush(stdout);
    }
    return 0;
}

int sessionMode(int argc, char** argv, test::CupsScheduler& scheduler)
{
    if (argc != 4)
        return 2;
    const bool ownPdf = std::strcmp(argv[2], "own") == 0;
    if (!holdJobs(scheduler))
        return 1;
    SpoolWatch spool(scheduler.spoolFolder());
    const long startKib = statusKib("VmHWM:");
    const std::optional<Picture> picture = loadPicture(QString::fromLocal8Bit(argv[3]));
    if (!picture)
        return 1;
    const long chosenKib = statusKib("VmHWM:");
    PrintService service;
    service.setRenderer(ownPdf ? PrintService::Renderer::OwnPdf
                               : PrintService::Renderer::QtPrinter);
    const double ms = pressPrint(service, *picture, spool);
    if (ms < 0)
        return 1;
    std::printf("start_kib=%ld chosen_kib=%ld printed_kib=%ld print_ms=%.3f\n", startKib, chosenKib,
                statusKib("VmHWM:"), ms);
    return 0;
}
#endif

std::size_t heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int memoryMode(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    // Readers and their plugins loaded before the baseline.
    (void)placeholder();
    malloc_trim(0);
    const std::size_t heapBefore = heapBytes();
    const long rssBefore = statusKib("VmRSS:");
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5"; // peak RSS back to the current RSS
    }
    const std::optional<Picture> picture = loadPicture(QString::fromLocal8Bit(argv[2]));
    if (!picture)
        return 1;
    const long peakKib = statusKib("VmHWM:") - rssBefore;
    const double heldBytes = double(heapBytes()) - double(heapBefore);
    std::printf("peak_bytes=%.0f held_bytes=%.0f preview_bytes=%lld file_bytes=%lld\n",
                peakKib * 1024.0, heldBytes, qlonglong(picture->previewImage().sizeInBytes()),
                qlonglong(QFile(QString::fromLocal8Bit(argv[2])).size()));
    return 0;
}

int previewMode(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int runs = std::atoi(argv[3]);
    (void)placeholder();
    std::vector<double> loads;
    std::vector<double> fulls;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        {
            const std::optional<Picture> picture = loadPicture(path);
            if (!picture)
                return 1;
            loads.push_back(msSince(clock));
        }
        clock.restart();
        {
            QImageReader::setAllocationLimit(0);
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage full = reader.read();
            if (full.isNull())
                return 1;
            fulls.push_back(msSince(clock));
        }
    }
    for (int run = 0; run < runs; ++run)
        std::printf("preview_ms=%.3f full_qt_ms=%.3f\n", loads[run], fulls[run]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s print|spool|session|memory|preview ...\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    static char name[] = "sleevium-bench";
    static char* fixedArgv[] = {name, nullptr};
    static int fixedArgc = 1;
    QApplication app(fixedArgc, fixedArgv);
#ifdef SLEEVIUM_BENCH_WITH_SCHEDULER
    // Started before the first printer: libcups reads the server once.
    std::unique_ptr<test::CupsScheduler> scheduler;
    if (mode == "spool" || mode == "session") {
        scheduler = std::make_unique<test::CupsScheduler>();
        if (!scheduler->start()) {
            std::fprintf(stderr, "no print scheduler: %s\n", qPrintable(scheduler->errorString()));
            return 1;
        }
    }
#endif
    if (mode == "print")
        return printMode(argc, argv);
#ifdef SLEEVIUM_BENCH_WITH_SCHEDULER
    if (mode == "spool")
        return spoolMode(argc, argv, *scheduler);
    if (mode == "session")
        return sessionMode(argc, argv, *scheduler);
#endif
    if (mode == "memory")
        return memoryMode(argc, argv);
    if (mode == "preview")
        return previewMode(argc, argv);
    return 2;
}
