// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUpPreparation.h"

#include "platform/FontConfiguration.h"
#include "platform/SessionBus.h"

#include <QFontMetricsF>
#include <QThread>

#include <system_error>

namespace sleevium {

namespace {

// Qt and D-Bus fork while the window starts (where no session bus runs, D-Bus forks a helper
// to try to start one). glibc's allocator is ready for a fork beside threads that allocate;
// AddressSanitizer's (GCC 12's runtime) is not, and the forked helper can block for ever: such
// builds leave the work to Qt, which does it on the window's thread where it first needs it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWorksOnThreads = false;
#elif defined(__has_feature)
constexpr bool kWorksOnThreads = !__has_feature(address_sanitizer);
#else
constexpr bool kWorksOnThreads = true;
#endif

// An empty thread when none can be had: Qt then does the work itself when it needs it.
template <typename Work> std::thread startThread(Work work)
{
    if (!kWorksOnThreads)
        return {};
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        return {};
    }
}

void join(std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace

StartUpPreparation::StartUpPreparation()
{
    // Qt takes the first thread that asks for its thread data for the main thread: this one.
    QThread::currentThread();
    m_fonts = startThread(platform::loadFontConfiguration);
}

StartUpPreparation::~StartUpPreparation() { finish(); }

void StartUpPreparation::prepareForWindow()
{
    if (m_bus.joinable())
        return;
    // fontconfig, asked while another thread is still reading its configuration, reads it a
    // second time instead of waiting: the window's first text must not come before it is
    // read. Reading it takes less than QApplication, so this seldom waits.
    join(m_fonts);
    m_bus = startThread(platform::connectSessionBus);
}

void StartUpPreparation::prepareFirstPaint(QFont (*font)())
{
    if (m_firstPaint.joinable())
        return;
    // The font is made on the thread, so that it shares nothing with the window's fonts: Qt
    // keeps loaded fonts per thread, and only the search is shared.
    m_firstPaint = startThread([font] { QFontMetricsF(font()).height(); });
}

void StartUpPreparation::finish()
{
    join(m_fonts);
    join(m_bus);
    join(m_firstPaint);
}

} // namespace sleevium
