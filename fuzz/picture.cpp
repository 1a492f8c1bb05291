// SPDX-License-Identifier: GPL-3.0-or-later
// Picture loading from bytes: any input loads or is refused without a crash, and never costs
// more memory than the decode budget; a loaded one is printed as the print system gets it
// (the program's own PDF, its JPEG markers read first). Run with -malloc_limit_mb a little above
// the budget (scripts/fuzz.sh does): one allocation past it is a failure, and -rss_limit_mb above
// that catches a total that creeps past it.
//
// A header whose decode would take more than the budget must be refused: the size and depth
// the reader reports, before any pixel, are judged here again on their own.
//
// What this can find: crashes, aborts and allocations past the budget on any path through
// Picture and the Qt image readers, and accepted over-budget headers. What it cannot: Qt's
// image plugins and libjpeg, libpng, libtiff, libwebp are not instrumented, so their
// out-of-bounds reads and writes inside the heap go unseen unless they crash, and coverage
// only guides the search through our own code (the formats are reached from the seeds).

#include "platform/Picture.h"
#include "platform/PdfPage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sleevium;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The image plugins need an application object; no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The markers of any bytes, JPEG or not, are read without a crash.
    (void)jpegStreamOf(bytes);
    const Picture picture = Picture::fromEncoded(bytes);
    if (picture.isNull())
        return 0;

    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize header = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (header.isValid() && format != QImage::Format_Invalid) {
        const qint64 bits = std::max(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
        if (qint64(header.width()) * header.height() * bits / 8 > Picture::kDecodeBudgetBytes) {
            std::fprintf(stderr, "an over-budget header was accepted: %dx%d format %d\n",
                         header.width(), header.height(), int(format));
            std::abort();
        }
    }
    const QImage preview = picture.previewImage();
    if (preview.isNull() ||
        std::max(preview.width(), preview.height()) > Picture::kPreviewLongSide) {
        std::fprintf(stderr, "a loaded picture of %dx%d has a preview of %dx%d\n",
                     picture.naturalSize().width(), picture.naturalSize().height(), preview.width(),
                     preview.height());
        std::abort();
    }
    // The print path: the JPEG's own bytes, or a decode under the same budget, into a PDF.
    RecordedPage page;
    page.steps.push_back(PictureStep{picture, 1, 2, 12, 12});
    (void)writePdfPage(page, PrintedPage{QSizeF(595, 842), QMarginsF(12, 18, 12, 24)},
                       QStringLiteral("fuzz"), [](const char*, qsizetype) { return true; });
    return 0;
}
