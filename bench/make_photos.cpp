// SPDX-License-Identifier: GPL-3.0-or-later
// Camera-like test photos from real ones: wallpapers tiled to the wanted size, with grain
// so the file compresses like a camera's (about 0.35 MB per megapixel), not like an
// upscaled picture. Usage: bench_make_photos OUT.jpg WIDTH HEIGHT GRAIN WALLPAPER...
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <random>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s OUT.jpg WIDTH HEIGHT GRAIN WALLPAPER...\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int grain = std::atoi(argv[4]);
    std::vector<QImage> tiles;
    for (int i = 5; i < argc; ++i) {
        QImage tile(QString::fromLocal8Bit(argv[i]));
        if (tile.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        tiles.push_back(tile.convertToFormat(QImage::Format_RGB32));
    }
    QImage image(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        std::size_t next = 0;
        for (int y = 0; y < height; y += tiles[0].height()) {
            for (int x = 0; x < width; x += tiles[0].width()) {
                painter.drawImage(x, y, tiles[next % tiles.size()]);
                ++next;
            }
        }
    }
    // Luminance grain, as a sensor's noise: the same offset on all three channels.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-grain, grain);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = noise(random);
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    if (!image.save(out, "JPEG", 92)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
