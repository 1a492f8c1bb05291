#include "app/StartUpPreparation.h"

#include "app/WindowPictures.h"
#include "platform/FontConfiguration.h"

#include <QThread>

#include <system_error>

namespace sleevium {

namespace {

int usualShownSide() { return previewSidePixels(StartUpPreparation::kUsualLogicalDpi, 1.0); }

// An empty thread when none can be had: the work is then done when it is asked for.
template <typename Work> std::thread startThread(Work work)
{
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

StartUpPreparation::~StartUpPreparation() { waitForWork(); }

void StartUpPreparation::preparePictures()
{
    if (m_pictures.joinable())
        return;
    m_pictures = startThread([this] {
        m_iconImages = sleevium::windowIconImages();
        m_placeholder = sleevium::placeholderPicture(usualShownSide());
    });
}

void StartUpPreparation::waitForWork()
{
    join(m_fonts);
    join(m_pictures);
}

Picture StartUpPreparation::placeholderPicture(int shownSidePixels)
{
    waitForWork();
    if (shownSidePixels == usualShownSide() && !m_placeholder.isNull())
        return m_placeholder;
    return sleevium::placeholderPicture(shownSidePixels);
}

QList<QImage> StartUpPreparation::windowIconImages()
{
    waitForWork();
    return m_iconImages.isEmpty() ? sleevium::windowIconImages() : m_iconImages;
}

} // namespace sleevium
