// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: the least a Qt program does to put a picture file on a PDF page at a place
// and size. Usage: bench_minimal_print OUT.pdf PICTURE X Y W H [PICTURE X Y W H] (cm)
// Prints "decode_ms=... draw_ms=... total_ms=..." measured in process.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 7 || (argc - 2) % 5 != 0) {
        std::fprintf(stderr, "usage: %s OUT.pdf PICTURE X Y W H [PICTURE X Y W H]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);
    QElapsedTimer clock;
    clock.start();
    qint64 decodeNs = 0;
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(1200);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dotsPerCm = writer.resolution() / 2.54;
    for (int i = 2; i + 4 < argc; i += 5) {
        QElapsedTimer decode;
        decode.start();
        QImageReader reader(QString::fromLocal8Bit(argv[i]));
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        decodeNs += decode.nsecsElapsed();
        if (image.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const auto cm = [&](int k) { return std::atof(argv[i + k]) * dotsPerCm; };
        painter.drawImage(QRectF(cm(1), cm(2), cm(3), cm(4)), image);
    }
    painter.end();
    const double total = clock.nsecsElapsed() / 1e6;
    std::printf("decode_ms=%.3f draw_ms=%.3f total_ms=%.3f\n", decodeNs / 1e6,
                total - decodeNs / 1e6, total);
    return 0;
}
