// SPDX-License-Identifier: GPL-3.0-or-later
// A small PDF writer for the one page the program prints: image XObjects and a content stream
// of pictures and hairlines, every object's offset in the cross-reference table. PDF 1.4, and
// 1.5 in the catalog when a 16-bit picture is embedded.
#include "platform/PdfPage.h"

#include "model/Units.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>
#include <zlib.h>

namespace sleevium {

namespace {

constexpr double kPointsPerCm = kPointsPerInch / kCmPerInch;
// Small pieces are gathered into one write; larger ones go to the sink as they are, in slices
// (a cancelled job stops between two).
constexpr qsizetype kGatherBytes = 64 * 1024;
constexpr qsizetype kSliceBytes = 1024 * 1024;

// A number as PDF writes it: no exponent, at most four decimals, no trailing zeros.
QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray reference(int object) { return QByteArray::number(object) + " 0 R"; }

// The file as it is written: counts every byte for the cross-reference table.
class PdfOut {
public:
    explicit PdfOut(const PdfSink& sink)
        : m_sink(sink)
    {
        m_gathered.reserve(kGatherBytes);
    }

    bool ok() const { return m_ok; }
    qint64 offset() const { return m_sent + m_gathered.size(); }

    void put(QByteArrayView data)
    {
        if (!m_ok)
            return;
        if (data.size() < kGatherBytes) {
            m_gathered.append(data);
            if (m_gathered.size() >= kGatherBytes)
                flush();
            return;
        }
        flush();
        for (qsizetype at = 0; m_ok && at < data.size(); at += kSliceBytes)
            send(data.data() + at, std::min(kSliceBytes, data.size() - at));
    }

    void flush()
    {
        if (m_ok && !m_gathered.isEmpty())
            send(m_gathered.constData(), m_gathered.size());
        m_gathered.clear();
    }

    int newObject()
    {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }
    void beginObject(int object)
    {
        m_offsets[object - 1] = offset();
        put(QByteArray::number(object) + " 0 obj\n");
    }
    void endObject() { put("\nendobj\n"); }

    void streamObject(int object, const QByteArray& dictionary, QByteArrayView data)
    {
        beginObject(object);
        put("<<" + dictionary + " /Length " + QByteArray::number(data.size()) + ">>\nstream\n");
        put(data);
        put("\nendstream");
        endObject();
    }

    void finish(int catalog, int info)
    {
        // An object given a number but left unwritten (a picture that did not decode) is null.
        for (std::size_t i = 0; i < m_offsets.size(); ++i) {
            if (m_offsets[i] < 0) {
                beginObject(int(i) + 1);
                put("null");
                endObject();
            }
        }
        const qint64 xref = offset();
        put("xref\n0 " + QByteArray::number(qsizetype(m_offsets.size()) + 1) +
            "\n0000000000 65535 f \n");
        for (qint64 at : m_offsets)
            put(QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n");
        put("trailer\n<</Size " + QByteArray::number(qsizetype(m_offsets.size()) + 1) + " /Root " +
            reference(catalog) + " /Info " + reference(info) + ">>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n");
        flush();
    }

private:
    void send(const char* data, qsizetype size)
    {
        if (!m_sink(data, size))
            m_ok = false;
        else
            m_sent += size;
    }

    const PdfSink& m_sink;
    QByteArray m_gathered;
    qint64 m_sent = 0;
    std::vector<qint64> m_offsets;
    bool m_ok = true;
};

// A Flate stream written as it is compressed; its length follows in an object of its own.
class FlateStream {
public:
    FlateStream(PdfOut& out, int object, const QByteArray& dictionary)
        : m_out(out)
        , m_lengthObject(out.newObject())
        , m_buffer(256 * 1024, Qt::Uninitialized)
    {
        out.beginObject(object);
        out.put("<<" + dictionary + " /Filter /FlateDecode /Length " + reference(m_lengthObject) +
                ">>\nstream\n");
        m_start = out.offset();
        m_zlib.zalloc = nullptr;
        m_zlib.zfree = nullptr;
        m_zlib.opaque = nullptr;
        m_ready = deflateInit(&m_zlib, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~FlateStream()
    {
        if (m_ready)
            deflateEnd(&m_zlib);
    }
    FlateStream(const FlateStream&) = delete;
    FlateStream& operator=(const FlateStream&) = delete;

    bool add(const void* data, qsizetype size) { return run(data, size, Z_NO_FLUSH); }

    bool finish()
    {
        if (!run(nullptr, 0, Z_FINISH))
            return false;
        const qint64 length = m_out.offset() - m_start;
        m_out.put("\nendstream");
        m_out.endObject();
        m_out.beginObject(m_lengthObject);
        m_out.put(QByteArray::number(length));
        m_out.endObject();
        return m_out.ok();
    }

private:
    bool run(const void* data, qsizetype size, int flush)
    {
        if (!m_ready || !m_out.ok())
            return false;
        m_zlib.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        m_zlib.avail_in = uInt(size);
        int status = Z_OK;
        do {
            m_zlib.next_out = reinterpret_cast<Bytef*>(m_buffer.data());
            m_zlib.avail_out = uInt(m_buffer.size());
            status = deflate(&m_zlib, flush);
            if (status == Z_STREAM_ERROR)
                return false;
            m_out.put(QByteArrayView(m_buffer.constData(), m_buffer.size() - m_zlib.avail_out));
        } while (m_zlib.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return m_out.ok();
    }

    PdfOut& m_out;
    int m_lengthObject;
    QByteArray m_buffer;
    qint64 m_start = 0;
    z_stream m_zlib{};
    bool m_ready = false;
};

// An affine map as PDF's cm operator takes it.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    QByteArray text() const
    {
        return number(a) + ' ' + number(b) + ' ' + number(c) + ' ' + number(d) + ' ' + number(e) +
               ' ' + number(f);
    }
};

// The image's unit square onto the rectangle (PDF coordinates, y up), with the stored image
// turned upright as Qt's reader turns it: mirrored and flipped first, then turned a quarter
// clockwise.
Matrix placement(const QRectF& rect, QImageIOHandler::Transformations turn)
{
    const auto map = [&](double s, double t) {
        // Image space: s right, t up; the stored image's u right, v down.
        double u = s;
        double v = 1 - t;
        if (turn & QImageIOHandler::TransformationMirror)
            u = 1 - u;
        if (turn & QImageIOHandler::TransformationFlip)
            v = 1 - v;
        if (turn & QImageIOHandler::TransformationRotate90) {
            const double turnedU = 1 - v;
            v = u;
            u = turnedU;
        }
        // Upright u right, v down, onto the rectangle whose top is rect.bottom() in PDF terms.
        return QPointF(rect.left() + u * rect.width(), rect.bottom() - v * rect.height());
    };
    const QPointF origin = map(0, 0);
    const QPointF alongS = map(1, 0) - origin;
    const QPointF alongT = map(0, 1) - origin;
    return {alongS.x(), alongS.y(), alongT.x(), alongT.y(), origin.x(), origin.y()};
}

QByteArray deviceSpace(int components)
{
    return components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
}

// The colour space of an image of `components`, ICC-based when a matching profile is given
// (written as an object of its own).
QByteArray colourSpace(PdfOut& out, int components, const QByteArray& profile)
{
    if (profile.isEmpty())
        return deviceSpace(components);
    const int object = out.newObject();
    out.streamObject(
        object, "/N " + QByteArray::number(components) + " /Alternate " + deviceSpace(components),
        profile);
    return "[/ICCBased " + reference(object) + ']';
}

// The decoded image's ICC profile when it describes samples of `components`.
QByteArray profileOf(const QImage& image, int components)
{
    const QByteArray profile = image.colorSpace().iccProfile();
    return iccProfileDescribes(profile, components) ? profile : QByteArray();
}

QImageIOHandler::Transformations orientationOf(const QByteArray& bytes)
{
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.transformation();
}

// A picture embedded once, however often it is drawn.
struct EmbeddedImage {
    Picture picture;
    int object = 0;
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
    bool drawable = false;
};

class PageWriter {
public:
    PageWriter(const RecordedPage& page, const PrintedPage& printed, PdfOut& out)
        : m_page(page)
        , m_printed(printed)
        , m_out(out)
    {
    }

    void write(const QString& title)
    {
        m_out.put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        for (const PageStep& step : m_page.steps) {
            if (const auto* picture = std::get_if<PictureStep>(&step);
                picture && picture->width != 0 && picture->height != 0)
                embed(picture->picture);
            if (!m_out.ok())
                return;
        }
        const int contents = m_out.newObject();
        m_out.streamObject(contents, {}, contentStream());

        const int pages = m_out.newObject();
        const int pageObject = m_out.newObject();
        QByteArray images;
        for (const EmbeddedImage& image : m_images) {
            if (image.drawable)
                images +=
                    "/Im" + QByteArray::number(image.object) + ' ' + reference(image.object) + ' ';
        }
        m_out.beginObject(pageObject);
        m_out.put("<</Type /Page /Parent " + reference(pages) + " /MediaBox [0 0 " +
                  number(m_printed.sizePt.width()) + ' ' + number(m_printed.sizePt.height()) +
                  "] /Contents " + reference(contents) +
                  " /Resources <</ProcSet [/PDF /ImageB /ImageC /ImageI]"
                  " /ExtGState <</GS0 <</Type /ExtGState /SA true /SM 0.02 /CA 1 /ca 1"
                  " /AIS false /SMask /None>>>> /XObject <<" +
                  images + ">>>>>>");
        m_out.endObject();
        m_out.beginObject(pages);
        m_out.put("<</Type /Pages /Kids [" + reference(pageObject) + "] /Count 1>>");
        m_out.endObject();
        const int catalog = m_out.newObject();
        m_out.beginObject(catalog);
        m_out.put("<</Type /Catalog /Pages " + reference(pages) +
                  (m_sixteenBits ? " /Version /1.5" : "") + ">>");
        m_out.endObject();
        const int info = m_out.newObject();
        m_out.beginObject(info);
        m_out.put("<</Title " + textString(title) + " /Creator " +
                  textString(QStringLiteral("Sleevium")) + " /Producer " +
                  textString(QStringLiteral("Sleevium")) + ">>");
        m_out.endObject();
        m_out.finish(catalog, info);
    }

private:
    static QByteArray textString(const QString& text)
    {
        // UTF-16BE with its byte order mark, as hexadecimal: any text, nothing to escape.
        QByteArray utf16("\xfe\xff");
        for (QChar c : text) {
            utf16.append(char(c.unicode() >> 8));
            utf16.append(char(c.unicode() & 0xff));
        }
        return '<' + utf16.toHex() + '>';
    }

    const EmbeddedImage* imageOf(const Picture& picture) const
    {
        for (const EmbeddedImage& image : m_images) {
            if (image.picture.hasSameContent(picture))
                return &image;
        }
        return nullptr;
    }

    void embed(const Picture& picture)
    {
        if (imageOf(picture))
            return;
        EmbeddedImage image{picture, m_out.newObject()};
        if (!embedJpeg(image))
            embedDecoded(image);
        m_images.push_back(std::move(image));
    }

    bool embedJpeg(EmbeddedImage& image)
    {
        const QByteArray bytes = image.picture.encodedBytes();
        const std::optional<JpegStream> jpeg = jpegStreamOf(bytes);
        if (!jpeg)
            return false;
        image.turn = orientationOf(bytes);
        // What the window shows is what prints: the stream must be the picture as loaded.
        const QSize stored(jpeg->width, jpeg->height);
        const QSize upright =
            (image.turn & QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
        if (upright != image.picture.naturalSize())
            return false;
        QByteArray dictionary =
            "/Type /XObject /Subtype /Image /Width " + QByteArray::number(jpeg->width) +
            " /Height " + QByteArray::number(jpeg->height) + " /BitsPerComponent 8 /ColorSpace " +
            colourSpace(m_out, jpeg->components, jpeg->iccProfile);
        if (jpeg->invertedCmyk)
            dictionary += " /Decode [1 0 1 0 1 0 1 0]";
        if (jpeg->untransformedRgb)
            dictionary += " /DecodeParms <</ColorTransform 0>>";
        dictionary += " /Filter /DCTDecode";
        m_out.streamObject(image.object, dictionary, bytes);
        image.drawable = true;
        return true;
    }

    void embedDecoded(EmbeddedImage& image);

    QByteArray contentStream() const
    {
        const QPointF corner = m_printed.printableCornerPt();
        const double pageHeight = m_printed.sizePt.height();
        const auto pointX = [&](double cm) { return corner.x() + cm * kPointsPerCm; };
        const auto pointY = [&](double cm) {
            return pageHeight - (corner.y() + cm * kPointsPerCm);
        };
        QByteArray content = "/GS0 gs\n";
        bool penSet = false;
        for (const PageStep& step : m_page.steps) {
            if (const auto* picture = std::get_if<PictureStep>(&step)) {
                if (picture->width == 0 || picture->height == 0)
                    continue;
                const EmbeddedImage* image = imageOf(picture->picture);
                if (!image || !image->drawable)
                    continue;
                const QRectF rect =
                    QRectF(
                        QPointF(pointX(picture->x), pointY(double(picture->y) + picture->height)),
                        QPointF(pointX(double(picture->x) + picture->width), pointY(picture->y)))
                        .normalized();
                content += "q " + placement(rect, image->turn).text() + " cm /Im" +
                           QByteArray::number(image->object) + " Do Q\n";
            } else if (const auto* line = std::get_if<LineStep>(&step)) {
                // Qt's default pen as a cosmetic hairline: the thinnest line the device draws.
                if (!penSet) {
                    content += "0 0 0 RG 0 w 2 J 2 j [] 0 d\n";
                    penSet = true;
                }
                content += number(pointX(line->x1)) + ' ' + number(pointY(line->y1)) + " m " +
                           number(pointX(line->x2)) + ' ' + number(pointY(line->y2)) + " l S\n";
            }
        }
        return content;
    }

    const RecordedPage& m_page;
    const PrintedPage& m_printed;
    PdfOut& m_out;
    std::vector<EmbeddedImage> m_images;
    bool m_sixteenBits = false;
};

// How a decoded image's samples are laid out in the PDF.
struct SampleLayout {
    int components = 3;
    int bits = 8;
    bool alpha = false;
};

void putBigEndian16(QByteArray& row, quint16 value)
{
    row.append(char(value >> 8));
    row.append(char(value & 0xff));
}

bool anyTransparent(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    if (image.format() == QImage::Format_Indexed8 || image.depth() == 1) {
        const QList<QRgb> table = image.colorTable();
        return std::any_of(table.begin(), table.end(), [](QRgb c) { return qAlpha(c) != 255; });
    }
    for (int y = 0; y < image.height(); ++y) {
        if (image.depth() == 64) {
            const auto* p = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (p[x].alpha() != 65535)
                    return true;
            }
        } else {
            const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(p[x]) != 255)
                    return true;
            }
        }
    }
    return false;
}

// The image in one of the formats written below, converted only where its own format is
// none of them (the conversion keeps every sample: 16 bits where the image has more than 8).
QImage inWritableFormat(QImage image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return image;
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Mono);
    default:
        break;
    }
    const QPixelFormat pixel = image.pixelFormat();
    const bool deep =
        image.depth() > 32 || pixel.redSize() > 8 || pixel.greenSize() > 8 || pixel.blueSize() > 8;
    if (deep)
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA64
                                                             : QImage::Format_RGBX64);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

// One row of the image's colour samples as the PDF takes them.
void colourRow(const QImage& image, int y, QByteArray& row)
{
    row.clear();
    const int w = image.width();
    const uchar* line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Mono:
        row.append(reinterpret_cast<const char*>(line), (w + 7) / 8);
        return;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
        row.append(reinterpret_cast<const char*>(line),
                   image.format() == QImage::Format_RGB888 ? 3 * w : w);
        return;
    case QImage::Format_Grayscale16:
        for (int x = 0; x < w; ++x)
            putBigEndian16(row, reinterpret_cast<const quint16*>(line)[x]);
        return;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: {
        const bool premultiplied = image.format() == QImage::Format_RGBA64_Premultiplied;
        for (int x = 0; x < w; ++x) {
            QRgba64 p = reinterpret_cast<const QRgba64*>(line)[x];
            if (premultiplied)
                p = p.unpremultiplied();
            putBigEndian16(row, p.red());
            putBigEndian16(row, p.green());
            putBigEndian16(row, p.blue());
        }
        return;
    }
    default: {
        // Premultiplied samples are undone a pixel at a time: no second copy of the picture.
        const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
        for (int x = 0; x < w; ++x) {
            QRgb p = reinterpret_cast<const QRgb*>(line)[x];
            if (premultiplied)
                p = qUnpremultiply(p);
            row.append(char(qRed(p)));
            row.append(char(qGreen(p)));
            row.append(char(qBlue(p)));
        }
        return;
    }
    }
}

// One row of the image's alpha as a grey soft mask.
void alphaRow(const QImage& image, int y, QByteArray& row)
{
    row.clear();
    const int w = image.width();
    const uchar* line = image.constScanLine(y);
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8) {
        const QList<QRgb> table = image.colorTable();
        for (int x = 0; x < w; ++x) {
            const int index =
                image.format() == QImage::Format_Mono ? (line[x / 8] >> (7 - x % 8)) & 1 : line[x];
            row.append(char(index < table.size() ? qAlpha(table[index]) : 255));
        }
    } else if (image.depth() == 64) {
        for (int x = 0; x < w; ++x)
            putBigEndian16(row, reinterpret_cast<const QRgba64*>(line)[x].alpha());
    } else {
        for (int x = 0; x < w; ++x)
            row.append(char(qAlpha(reinterpret_cast<const QRgb*>(line)[x])));
    }
}

void PageWriter::embedDecoded(EmbeddedImage& image)
{
    // Decoded here and let go once written: one picture's decode at a time.
    const QImage decoded = inWritableFormat(image.picture.fullImage());
    if (decoded.isNull())
        return;
    const bool indexed =
        decoded.format() == QImage::Format_Mono || decoded.format() == QImage::Format_Indexed8;
    const bool grey = decoded.format() == QImage::Format_Grayscale8 ||
                      decoded.format() == QImage::Format_Grayscale16;
    const int bits = decoded.format() == QImage::Format_Mono                                   ? 1
                     : decoded.depth() == 64 || decoded.format() == QImage::Format_Grayscale16 ? 16
                                                                                               : 8;
    m_sixteenBits = m_sixteenBits || bits == 16;
    const bool alpha = anyTransparent(decoded);
    const QByteArray profile = profileOf(decoded, grey ? 1 : 3);

    QByteArray space;
    if (indexed) {
        QList<QRgb> table = decoded.colorTable();
        const int entries = decoded.format() == QImage::Format_Mono ? 2 : 256;
        table.resize(std::clamp<qsizetype>(table.size(), 1, entries));
        QByteArray palette;
        for (QRgb c : table) {
            palette.append(char(qRed(c)));
            palette.append(char(qGreen(c)));
            palette.append(char(qBlue(c)));
        }
        space = "[/Indexed " + colourSpace(m_out, 3, profile) + ' ' +
                QByteArray::number(table.size() - 1) + " <" + palette.toHex() + ">]";
    } else {
        space = colourSpace(m_out, grey ? 1 : 3, profile);
    }

    const QByteArray size = " /Width " + QByteArray::number(decoded.width()) + " /Height " +
                            QByteArray::number(decoded.height());
    int mask = 0;
    if (alpha) {
        mask = m_out.newObject();
        const int maskBits = decoded.depth() == 64 ? 16 : 8;
        FlateStream stream(m_out, mask,
                           "/Type /XObject /Subtype /Image" + size + " /BitsPerComponent " +
                               QByteArray::number(maskBits) + " /ColorSpace /DeviceGray");
        QByteArray row;
        for (int y = 0; y < decoded.height(); ++y) {
            alphaRow(decoded, y, row);
            if (!stream.add(row.constData(), row.size()))
                return;
        }
        if (!stream.finish())
            return;
    }
    FlateStream stream(m_out, image.object,
                       "/Type /XObject /Subtype /Image" + size + " /BitsPerComponent " +
                           QByteArray::number(bits) + " /ColorSpace " + space +
                           (mask ? " /SMask " + reference(mask) : QByteArray()));
    QByteArray row;
    for (int y = 0; y < decoded.height(); ++y) {
        colourRow(decoded, y, row);
        if (!stream.add(row.constData(), row.size()))
            return;
    }
    image.drawable = stream.finish();
}

} // namespace

bool writePdfPage(const RecordedPage& page, const PrintedPage& printed, const QString& title,
                  const PdfSink& sink)
{
    PdfOut out(sink);
    PageWriter(page, printed, out).write(title);
    return out.ok();
}

} // namespace sleevium
