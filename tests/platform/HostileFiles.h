#pragma once

// Hostile picture files made at run time: a few kilobytes to megabytes on disk that claim or
// unpack to sizes no picture of ours has.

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

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace sleevium::test
