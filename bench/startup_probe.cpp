// Start-up to the window viewable: starts a program on a private X display (Xvfb and
// openbox) and polls tightly until a top-level window of that process is viewable, then
// until its first frame is painted.
// Usage: bench_startup_probe RUNS PROGRAM [ARGS...] -- PROGRAM [ARGS...] ...
// The programs run in turn, RUNS rounds, all in the same environment; each line printed is
// "program=N ms=... painted=... width=... height=...".
#include "XDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Found {
    bool viewable = false;
    Window window = 0;
    int width = 0;
    int height = 0;
};

long windowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// Depth-first over the window tree: the window manager puts the client inside its frame.
Found findViewable(Display* display, Window window, pid_t pid, Atom pidAtom)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    Found found;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count && !found.viewable; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        if (windowPid(display, children[i], pidAtom) == pid && attributes.width > 1) {
            found = {true, children[i], attributes.width, attributes.height};
            break;
        }
        found = findViewable(display, children[i], pid, pidAtom);
    }
    if (children)
        XFree(children);
    return found;
}

unsigned long pixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// The first frame: the window's centre pixel as it stays once the program is idle (no change
// for a settled spell), and the first moment it had that value. Before its first paint a Qt
// window shows what lay beneath it.
double paintedMs(Display* display, const Found& found, const QElapsedTimer& clock)
{
    constexpr qint64 kSettledNs = 300'000'000;
    const int x = found.width / 2;
    const int y = found.height / 2;
    unsigned long last = pixelAt(display, found.window, x, y);
    qint64 lastChange = clock.nsecsElapsed();
    std::vector<std::pair<qint64, unsigned long>> changes{{lastChange, last}};
    while (clock.nsecsElapsed() - lastChange < kSettledNs) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        const unsigned long pixel = pixelAt(display, found.window, x, y);
        if (pixel == last)
            continue;
        last = pixel;
        lastChange = clock.nsecsElapsed();
        changes.emplace_back(lastChange, pixel);
    }
    for (const auto& [ns, pixel] : changes) {
        if (pixel == last)
            return ns / 1e6;
    }
    return 0;
}

// Windows come and go while the tree is walked; a vanished one is simply skipped.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<char*>> programs(1);
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--") {
            programs.emplace_back();
            continue;
        }
        programs.back().push_back(argv[i]);
    }
    for (auto& program : programs)
        program.push_back(nullptr);

    sleevium::test::XDisplay x;
    if (!x.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.errorString()));
        return 1;
    }
    // The programs' environment: this display and xcb, as the window tests give them.
    const QProcessEnvironment env = x.clientEnvironment(QProcessEnvironment::systemEnvironment());
    for (const QString& key : env.keys())
        qputenv(key.toLocal8Bit().constData(), env.value(key).toLocal8Bit());
    Display* display = XOpenDisplay(x.name().toLocal8Bit().constData());
    if (!display)
        return 1;
    XSetErrorHandler(ignoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);

    for (int run = 0; run < runs; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            QElapsedTimer clock;
            clock.start();
            pid_t pid = 0;
            if (posix_spawnp(&pid, programs[p][0], nullptr, nullptr, programs[p].data(), environ) !=
                0)
                return 1;
            Found found;
            while (!(found = findViewable(display, DefaultRootWindow(display), pid, pidAtom))
                        .viewable) {
                if (clock.elapsed() > 30000 || waitpid(pid, nullptr, WNOHANG) == pid) {
                    std::fprintf(stderr, "no window from %s\n", programs[p][0]);
                    return 1;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            const double ms = clock.nsecsElapsed() / 1e6;
            const double painted = paintedMs(display, found, clock);
            std::printf("program=%zu ms=%.3f painted=%.3f width=%d height=%d\n", p, ms, painted,
                        found.width, found.height);
            std::fflush(stdout);
            // Closed as the desktop ends a session, so the program saves as it always does.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    XCloseDisplay(display);
    return 0;
}
