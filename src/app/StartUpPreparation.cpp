#include "app/StartUpPreparation.h"

#include "app/WindowPictures.h"
#include "platform/FontConfiguration.h"

#include <QThread>

#include <system_error>

namespace sleevium {

StartUpPreparation::StartUpPreparation()
{
    // Qt takes the first thread that asks for its thread data for the main thread: this one,
    // before the other makes its first object.
    QThread::currentThread();
    try {
        m_thread = std::thread([this] { prepare(); });
    } catch (const std::system_error&) {
        // No thread to be had: the window reads what it needs when it asks.
    }
}

StartUpPreparation::~StartUpPreparation() { waitForWork(); }

void StartUpPreparation::prepare()
{
    platform::loadFontConfiguration();
    m_iconImages = sleevium::windowIconImages();
    m_placeholderSide = previewSidePixels(kUsualLogicalDpi, 1.0);
    m_placeholder = sleevium::placeholderPicture(m_placeholderSide);
}

void StartUpPreparation::waitForWork()
{
    if (m_thread.joinable())
        m_thread.join();
}

Picture StartUpPreparation::placeholderPicture(int shownSidePixels)
{
    waitForWork();
    if (shownSidePixels == m_placeholderSide && !m_placeholder.isNull())
        return m_placeholder;
    return sleevium::placeholderPicture(shownSidePixels);
}

QList<QImage> StartUpPreparation::windowIconImages()
{
    waitForWork();
    return m_iconImages.isEmpty() ? sleevium::windowIconImages() : m_iconImages;
}

} // namespace sleevium
