#pragma once

#include "platform/Picture.h"

#include <QImage>
#include <QList>
#include <thread>

namespace sleevium {

// Start-up work done on threads of their own while the window's thread does other work: the
// font configuration while QApplication connects to the display (the longest step before the
// window can be built); once QApplication exists, the session-bus connection and the window
// icon's images with the placeholder's preview for the usual screen, while the window builds
// its controls. Made before QApplication. The pictures need Qt's image readers, which must not
// be loaded while QApplication sets up its plugin paths: they start once it exists. The
// window's first ask for a picture waits for all of them. Sanitized builds use no threads.
class StartUpPreparation {
public:
    StartUpPreparation();
    ~StartUpPreparation();
    StartUpPreparation(const StartUpPreparation&) = delete;
    StartUpPreparation& operator=(const StartUpPreparation&) = delete;

    // Once QApplication exists.
    void prepareForWindow();
    // Waits for every thread; before QApplication ends, since they use Qt. Asking for a
    // picture does it too.
    void finish();

    // The placeholder for a preview shown this many pixels wide; a side other than the usual
    // screen's, or pictures not prepared, are read now.
    Picture placeholderPicture(int shownSidePixels);
    QList<QImage> windowIconImages();

    // The logical DPI Qt gives a screen unless the desktop sets another.
    static constexpr double kUsualLogicalDpi = 96.0;

private:
    std::thread m_fonts;
    std::thread m_bus;
    std::thread m_pictures;
    Picture m_placeholder;
    QList<QImage> m_iconImages;
};

} // namespace sleevium
