// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hostile picture files made at run time: a few kilobytes to megabytes on disk that claim or
// unpack to sizes no picture of ours has.

#include "TestFiles.h"
#include "TestPictures.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace sleevium::test {

// A PNG chunk: length, type, data, CRC over type and data (spoilt on request).
inline QByteArray pngChunk(const char* type, const QByteArray& data, bool badCrc = false)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk.append(type, 4);
    chunk += data;
    uLong crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(data.size() + 4));
    if (badCrc)
        crc ^= 0xdeadbeef;
    char tail[4];
    qToBigEndian(quint32(crc), tail);
    chunk.append(tail, 4);
    return chunk;
}

inline QByteArray pngHeader(quint32 width, quint32 height, int bitDepth, int colourType)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = char(bitDepth);
    ihdr[9] = char(colourType); // 2 RGB, 6 RGBA, 0 grey
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// A whole PNG of black (all-zero) pixels: its pixel data is deflated as it is made, so a
// picture of gigabytes costs only its compressed size in memory.
inline QByteArray pngOfZeros(quint32 width, quint32 height, int bitDepth, int colourType,
                             bool badCrc = false)
{
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    const qint64 rowBytes = 1 + qint64(width) * channels * bitDepth / 8; // filter byte first
    qint64 left = rowBytes * height;
    z_stream z = {};
    deflateInit(&z, 1);
    static const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    int flush = Z_NO_FLUSH;
    do {
        if (z.avail_in == 0 && flush == Z_NO_FLUSH) {
            const qint64 n = std::min<qint64>(left, zeros.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            z.avail_in = uInt(n);
            left -= n;
            if (left == 0)
                flush = Z_FINISH;
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int status = deflate(&z, flush);
        out.append(buffer, int(sizeof buffer - z.avail_out));
        if (status == Z_STREAM_END)
            break;
    } while (true);
    deflateEnd(&z);
    return pngHeader(width, height, bitDepth, colourType) + pngChunk("IDAT", out, badCrc) +
           pngChunk("IEND", {});
}

// A GIF of uniformly coloured frames (palette black, white; frame i takes colour i % 2) on a
// logical screen of its own size. Codes never grow: a clear code before every second pixel.
inline QByteArray gifOf(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth,
                        quint16 frameHeight, int frames)
{
    QByteArray gif("GIF89a");
    const auto put16 = [&](quint16 v) {
        gif.append(char(v & 0xff));
        gif.append(char(v >> 8));
    };
    put16(screenWidth);
    put16(screenHeight);
    gif.append("\x80\0\0", 3); // a global palette of two colours
    gif.append("\0\0\0\xff\xff\xff", 6);
    if (frames > 1)
        gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0", 19); // loop for ever
    for (int frame = 0; frame < frames; ++frame) {
        if (frames > 1)
            gif.append("\x21\xf9\x04\x04\x0a\0\0\0", 8); // 0.1 s a frame
        gif.append(',');
        put16(0);
        put16(0);
        put16(frameWidth);
        put16(frameHeight);
        gif.append('\0');
        gif += gifPixelData(qint64(frameWidth) * frameHeight,
                            [frame](qint64) { return quint32(frame % 2); });
    }
    gif.append(';');
    return gif;
}

// A bitmap header of 24 bits a pixel with the given (possibly negative, top-down) height,
// followed by the pixel rows it promises when they are few, else by none.
inline QByteArray bmpOf(qint32 width, qint32 height)
{
    const qint64 rowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    const qint64 rows = height < 0 ? -qint64(height) : height;
    const qint64 dataBytes = rowBytes * rows;
    QByteArray bmp(54, '\0');
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(54 + dataBytes));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    qToLittleEndian(quint16(1), bmp.data() + 26);
    qToLittleEndian(quint16(24), bmp.data() + 28);
    if (dataBytes <= 1 << 20)
        bmp += QByteArray(dataBytes, '\x7f');
    return bmp;
}

// A little-endian TIFF header of 8-bit grey, uncompressed, claiming width x height, with a
// few bytes of pixel data.
inline QByteArray tiffHeader(quint32 width, quint32 height)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        tiff.append(b, 2);
    };
    const auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        tiff.append(b, 4);
    };
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(quint16(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    constexpr quint16 kEntries = 9;
    const quint32 dataAt = 8 + 2 + kEntries * 12 + 4;
    put16(kEntries);
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8); // bits per sample
    entry(259, 3, 1); // no compression
    entry(262, 3, 1); // black is zero
    entry(273, 4, dataAt);
    entry(277, 3, 1); // samples per pixel
    entry(278, 4, height);
    entry(279, 4, quint32(qMin<quint64>(quint64(width) * height, 0xffffffffu)));
    put32(0);
    tiff += QByteArray(64, '\0');
    return tiff;
}

} // namespace sleevium::test
