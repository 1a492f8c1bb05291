#include "app/StartUpPreparation.h"

#include "app/WindowPictures.h"
#include "platform/FontConfiguration.h"
#include "platform/SessionBus.h"

#include <system_error>

namespace sleevium {

StartUpPreparation::StartUpPreparation()
{
    try {
        m_thread = std::thread([this] { prepare(); });
    } catch (const std::system_error&) {
        // No thread to be had: the window reads what it needs when it asks.
    }
}

StartUpPreparation::~StartUpPreparation()
{
    waitForWork();
    if (m_busThread.joinable())
        m_busThread.join();
}

void StartUpPreparation::applicationCreated()
{
    if (m_busThread.joinable())
        return;
    try {
        m_busThread = std::thread(platform::connectSessionBus);
    } catch (const std::system_error&) {
        // The bridge connects it itself.
    }
}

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
