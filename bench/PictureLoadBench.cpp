// SPDX-License-Identifier: GPL-3.0-or-later
// What choosing a large photo costs: our load (header, scaled preview, bytes kept) against
// decoding it in full and scaling that down, and the full decode printing needs.
#include "platform/Picture.h"
#include "platform/PictureLoader.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using sleevium::Picture;

// 8000 x 6000 pictures, written once per run.
class Photos {
public:
    static Photos& get()
    {
        static Photos photos;
        return photos;
    }
    QString path(const char* format) const
    {
        return dir.filePath(QStringLiteral("photo.") + QLatin1String(format));
    }

private:
    Photos()
    {
        QImage image(8000, 6000, QImage::Format_RGB32);
        // Smooth gradients: a fair amount of detail for the encoder without noise.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
        }
        for (const char* format : {"jpg", "bmp"})
            image.save(path(format), nullptr, 85);
    }
    QTemporaryDir dir;
};

void naiveFullDecodeThenScale(benchmark::State& state, const char* format)
{
    QImageReader::setAllocationLimit(0);
    const QString path = Photos::get().path(format);
    for (auto _ : state) {
        QImage full(path);
        benchmark::DoNotOptimize(full.scaled(Picture::kPreviewLongSide, Picture::kPreviewLongSide,
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void loadPictureWithPreview(benchmark::State& state, const char* format)
{
    const QString path = Photos::get().path(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(sleevium::loadPicture(path));
}

void fullImageForPrinting(benchmark::State& state, const char* format)
{
    const std::optional<Picture> picture = sleevium::loadPicture(Photos::get().path(format));
    if (!picture) {
        state.SkipWithError("not loaded");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(picture->fullImage());
}

BENCHMARK_CAPTURE(naiveFullDecodeThenScale, jpeg48mp, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPictureWithPreview, jpeg48mp, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fullImageForPrinting, jpeg48mp, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(naiveFullDecodeThenScale, bmp48mp, "bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPictureWithPreview, bmp48mp, "bmp")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
