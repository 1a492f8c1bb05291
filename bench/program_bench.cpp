// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own picture loading and print service, measured in process.
//   print OUT.pdf COVER1 [COVER2]   choose the picture(s), then the print step to a PDF file
//   press RUNS [--history N] COVER1 [COVER2]
//                                   press Print: the real printer dialog, accepted, until the
//                                   job's file is written (private print scheduler); with
//                                   --history, N finished jobs of this user on the queue first
//   memory PICTURE                  peak and held memory of choosing one picture
//   preview PICTURE RUNS            picture chosen -> preview ready, and a full Qt decode
// A COVER is a picture file or "placeholder" (the program's placeholder picture, one picture
// for both covers as in the window). Cover 1 lies at 2.54, 1.1 cm, cover 2 at 2.54, 14 cm,
// both 12.1 x 12.1 cm, each outlined by its frame as the print buttons draw it.
#include "cover/CoverPrinting.h"
#include "platform/CommonDialog.h"
#include "platform/Picture.h"
#include "platform/PictureLoader.h"
#include "platform/PrintService.h"

#ifdef SLEEVIUM_BENCH_WITH_SCHEDULER
#include "CupsScheduler.h"
#include "ModalDialogDriver.h"

#include <cups/cups.h>
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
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

// The print step alone: the page drawn and sent to a PDF file.
double printStep(PrintService& service, const std::vector<Picture>& pictures, const QString& pdf)
{
    service.printer()->setOutputFormat(QPrinter::PdfFormat);
    service.printer()->setOutputFileName(pdf);
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        drawCover(service, pictures[i], i == 0 ? kY1 : kY2);
    if (!service.endDocument())
        return -1;
    return msSince(clock);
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
    if (argc < 4)
        return 2;
    double loadMs = 0;
    const std::vector<Picture> pictures = choose(coversFrom(argc, argv, 3), &loadMs);
    for (const Picture& picture : pictures) {
        if (picture.isNull())
            return 1;
    }
    PrintService service;
    const double stepMs = printStep(service, pictures, QString::fromLocal8Bit(argv[2]));
    if (stepMs < 0)
        return 1;
    std::printf("load_ms=%.3f step_ms=%.3f\n", loadMs, stepMs);
    return 0;
}

#ifdef SLEEVIUM_BENCH_WITH_SCHEDULER
using Clock = std::chrono::steady_clock;

// When a file directly in a folder was last closed after writing: the print system writes
// each job's document into a temporary file there before handing it to the scheduler.
class CloseWatch {
public:
    explicit CloseWatch(const QByteArray& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, folder.constData(), IN_CLOSE_WRITE);
        m_thread = std::thread([this] { watch(); });
    }
    ~CloseWatch()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    Clock::time_point lastClose() const { return Clock::time_point(Clock::duration(m_last)); }

private:
    void watch()
    {
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const auto now = Clock::now();
            while (read(m_fd, buffer, sizeof buffer) > 0)
                m_last = now.time_since_epoch().count();
        }
    }
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_last{0};
    std::thread m_thread;
};

// A desktop's scheduler keeps finished jobs (500 by default) and lists them when asked for a
// user's jobs: this leaves COUNT of them on the queue, each a one-page PDF, done printing.
bool leaveFinishedJobs(test::CupsScheduler& scheduler, int count, const QString& folder)
{
    const QString path = folder + QStringLiteral("/finished.pdf");
    std::ofstream(path.toStdString(), std::ios::binary)
        << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 72 72]>>endobj\n"
           "trailer<</Root 1 0 R>>\n%%EOF\n";
    const QByteArray queue = scheduler.queueName().toLocal8Bit();
    for (int i = 0; i < count; ++i) {
        if (cupsPrintFile(queue.constData(), QFile::encodeName(path).constData(), "finished", 0,
                          nullptr) == 0)
            return false;
    }
    return scheduler.waitForJobFiles().size() >= count;
}

// Each run: the print step to a PDF file, then the same page through the print button's
// path, from the printer dialog's acceptance until the job's file is written and handed on.
int pressMode(int argc, char** argv, test::CupsScheduler& scheduler)
{
    if (argc < 4)
        return 2;
    const int runs = std::atoi(argv[2]);
    int first = 3;
    int history = 0;
    if (std::strcmp(argv[3], "--history") == 0 && argc >= 6) {
        history = std::atoi(argv[4]);
        first = 5;
    }
    double loadMs = 0;
    const std::vector<Picture> pictures = choose(coversFrom(argc, argv, first), &loadMs);
    QTemporaryDir out;
    if (history > 0 && !leaveFinishedJobs(scheduler, history, out.path())) {
        std::fprintf(stderr, "the finished jobs were not left on %s\n",
                     qPrintable(scheduler.queueName()));
        return 1;
    }
    CloseWatch jobFiles(qgetenv("TMPDIR"));
    CommonDialog dialog;
    PrintService pressService;
    PrintContext context{dialog, pressService, nullptr, u'.'};
    const auto input = [&](std::size_t i) {
        return CoverPrintInput{pictures[i], QString::number(kX),
                               QString::number(i == 0 ? kY1 : kY2), kSide / 2, kSide / 2};
    };
    for (int run = 0; run < runs; ++run) {
        PrintService stepService;
        const double stepMs =
            printStep(stepService, pictures, out.filePath(QStringLiteral("step.pdf")));
        Clock::time_point accepted;
        test::ModalDialogDriver driver([&](QWidget* shown) {
            accepted = Clock::now();
            test::ModalDialogDriver::accept(shown);
        });
        const PrintResult result =
            pictures.size() == 1 ? printCover(context, CoverSlot::Cover1, input(0), false).result
                                 : printBothCovers(context, input(0), input(1), false).result;
        const auto handedOn = Clock::now();
        // The watch looks every few milliseconds at most; the close is long seen by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto ms = [&](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(t - accepted).count();
        };
        if (result != PrintResult::Printed || stepMs < 0 || jobFiles.lastClose() < accepted)
            return 1;
        std::printf("step_ms=%.3f press_ms=%.3f handed_ms=%.3f\n", stepMs, ms(jobFiles.lastClose()),
                    ms(handedOn));
        std::fflush(stdout);
    }
    return 0;
}
#endif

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
        std::fprintf(stderr, "usage: %s print|press|memory|preview ...\n", argv[0]);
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
    if (mode == "press") {
        // The print system's job files go to a folder of their own, watched for their close.
        static QTemporaryDir jobFolder;
        qputenv("TMPDIR", QFile::encodeName(jobFolder.path()));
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
    if (mode == "press")
        return pressMode(argc, argv, *scheduler);
#endif
    if (mode == "memory")
        return memoryMode(argc, argv);
    if (mode == "preview")
        return previewMode(argc, argv);
    return 2;
}
