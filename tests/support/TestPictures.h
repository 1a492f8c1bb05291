// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures for the tests, made in memory or written as small files.

#include "TestFiles.h"
#include "platform/Picture.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <functional>

namespace sleevium::test {

// GIF image data of pixels that take colour 0 or 1 of the palette, from the minimum code size
// to the block terminator. Codes never grow (a clear code before every second pixel), so no
// code table is needed.
inline QByteArray gifPixelData(qint64 pixels, const std::function<quint32(qint64)>& colourAt)
{
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    const auto code = [&](quint32 c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    for (qint64 n = 0; n < pixels; ++n) {
        if (n % 2 == 0)
            code(4);
        code(colourAt(n));
    }
    code(5);
    if (count > 0)
        data.append(char(bits & 0xff));
    QByteArray blocks("\2", 1); // minimum code size: 3-bit codes, clear 4, end 5
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        blocks.append(char(block.size()));
        blocks += block;
    }
    blocks.append('\0');
    return blocks;
}

// A picture of one colour.
inline Picture solidPicture(QColor colour, QSize size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return Picture::fromImage(image);
}

// A picture in four coloured quadrants, so stretching and orientation can be seen.
inline QImage quadrantImage(QSize size, QColor topLeft = Qt::red, QColor topRight = Qt::green,
                            QColor bottomLeft = Qt::blue, QColor bottomRight = Qt::yellow)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width();
    const int h = size.height();
    painter.fillRect(0, 0, w / 2, h / 2, topLeft);
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, topRight);
    painter.fillRect(0, h / 2, w / 2, h - h / 2, bottomLeft);
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, bottomRight);
    return image;
}

// Writes the image as a file of the given format; the path, or empty on failure.
inline QString writePicture(const QDir& dir, const QString& name, const QImage& image,
                            const char* format)
{
    const QString path = dir.filePath(name);
    QImageWriter writer(path, format);
    return writer.write(image) ? path : QString();
}

inline QString writeBytes(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

// A bitmap header that claims 60000 x 60000 pixels of 24 bits and carries no pixel data:
// a reader must refuse it without trying to allocate the picture.
inline QByteArray hugeBitmapHeader()
{
    QByteArray bmp(54, '\0');
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bmp.data() + at); };
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54);     // file size
    put32(10, 54);    // pixel data offset
    put32(14, 40);    // info header size
    put32(18, 60000); // width
    put32(22, 60000); // height
    put16(26, 1);     // planes
    put16(28, 24);    // bits a pixel
    put32(38, 2835);  // 72 dpi across
    put32(42, 2835);  // 72 dpi down
    return bmp;
}

} // namespace sleevium::test
