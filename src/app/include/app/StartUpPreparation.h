#pragma once

#include "platform/Picture.h"

#include <QImage>
#include <QList>
#include <thread>

namespace sleevium {

// Start-up work that needs no display, done on a thread of its own while QApplication connects
// to the display, the longest step before the window can be built: the font configuration, the
// window icon's images and the placeholder's preview for the usual screen. Made before
// QApplication; asked for on the window's thread, which waits for the rest of the work then.
class StartUpPreparation {
public:
    StartUpPreparation();
    ~StartUpPreparation();
    StartUpPreparation(const StartUpPreparation&) = delete;
    StartUpPreparation& operator=(const StartUpPreparation&) = delete;

    // The placeholder for a preview shown this many pixels wide; a side other than the usual
    // screen's is decoded now.
    Picture placeholderPicture(int shownSidePixels);
    QList<QImage> windowIconImages();

    // The logical DPI Qt gives a screen unless the desktop sets another.
    static constexpr double kUsualLogicalDpi = 96.0;

private:
    void prepare();
    void waitForWork();

    std::thread m_thread;
    int m_placeholderSide = 0;
    Picture m_placeholder;
    QList<QImage> m_iconImages;
};

} // namespace sleevium
