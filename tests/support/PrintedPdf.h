// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace sleevium::test {

// One line of `pdfimages -list`: the drawing's type, colour, encoding and object.
struct ListedImage {
    QString type, colour, encoding;
    int width = 0, height = 0, bits = 0, object = 0;
};

// Measures a printed job's PDF by rasterising parts of it with pdftoppm (grey, no
// anti-aliasing), in centimetres from the paper's top-left corner.
class PrintedPdf {
public:
    static constexpr double kDpi = 1200;
    static constexpr int kPaper = 255;
    // The PDF holds pictures as JPEG, and poppler's grey differs a little from Qt's.
    static constexpr int kGreySlack = 8;
    // A twentieth of a millimetre.
    static constexpr double kToleranceCm = 0.005;

    explicit PrintedPdf(QString path)
        : m_path(std::move(path))
    {
    }

    // Grey levels of the page in a window given in cm.
    QImage rasterise(QRectF windowCm, double dpi = kDpi) const;
    // The whole page at low resolution, for its size and rough content.
    QImage wholePage() const { return rasterise(QRectF(0, 0, 30, 30), 20); }
    // Where a frame line crosses the scan line through `atCm`, searched within 1 mm of
    // `nearCm` along x (a vertical line) or y (a horizontal one); NaN when none is there.
    double lineCm(Qt::Orientation line, double nearCm, double atCm) const;
    int greyAt(QPointF cm) const;

    // Frame lines on the rectangle's edges, measured in the middle of each side.
    void expectFrame(QRectF rectCm) const;
    // A cover alone on its part of the page: its frame, paper just outside, the picture's
    // grey just inside.
    void expectCover(QRectF rectCm, int pictureGrey) const;

    // Every drawing of an image, as pdfimages lists them.
    std::vector<ListedImage> images() const;
    // An object's stream as the file stores it (qpdf).
    QByteArray rawStream(int object) const;

private:
    QString m_path;
};

} // namespace sleevium::test
