// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the window viewable: starts a program on a private X display (Xvfb and
// openbox) and polls tightly until the main window of that process is viewable, then until
// its first frame is painted.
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

// The program's windows that can become its main window: its process id, larger than Qt's
// 1 x 1 leader and 3 x 3 selection owner, not a popup. Looked for among the root's children
// and theirs (where the window manager's frame holds it), mapped or not: Qt sets the process
// id when it creates the window, before it asks for the map.
std::vector<Window> candidateWindows(Display* display, pid_t pid, Atom pidAtom)
{
    std::vector<Window> found;
    std::vector<Window> level{DefaultRootWindow(display)};
    for (int depth = 0; depth < 2; ++depth) {
        std::vector<Window> next;
        for (const Window window : level) {
            Window root, parent;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count))
                continue;
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display, children[i], &attributes) ||
                    attributes.override_redirect)
                    continue;
                if (windowPid(display, children[i], pidAtom) == pid) {
                    if (attributes.width > 3 && attributes.height > 3)
                        found.push_back(children[i]);
                } else {
                    next.push_back(children[i]);
                }
            }
            if (children)
                XFree(children);
        }
        level = std::move(next);
    }
    return found;
}

// Until the program has a candidate window the tree is searched; from then on only its
// candidates are asked (one round trip each), so the moment the window manager maps the frame
// is seen within a poll, however many windows the frame holds. The search is repeated now and
// then, for a window made after the first candidate.
class ViewableWatch {
public:
    ViewableWatch(Display* display, pid_t pid, Atom pidAtom)
        : m_display(display)
        , m_pid(pid)
        , m_pidAtom(pidAtom)
    {
    }

    Found poll()
    {
        if (m_candidates.empty() || ++m_polls % 64 == 0)
            m_candidates = candidateWindows(m_display, m_pid, m_pidAtom);
        for (const Window window : m_candidates) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, window, &attributes) &&
                attributes.map_state == IsViewable)
                return {true, window, attributes.width, attributes.height};
        }
        return {};
    }

private:
    Display* m_display;
    pid_t m_pid;
    Atom m_pidAtom;
    std::vector<Window> m_candidates;
    unsigned m_polls = 0;
};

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
            ViewableWatch watch(display, pid, pidAtom);
            Found found;
            while (!(found = watch.poll()).viewable) {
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
