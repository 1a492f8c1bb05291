#include "Picture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <atomic>

namespace sleevium {

struct Picture::Data {
    QByteArray bytes;
    QSize naturalSize;
    QImage preview;
    qint64 key = 0;
};

namespace {

qint64 nextKey()
{
    static std::atomic<qint64> counter{0};
    return ++counter;
}

// The allocation limit (in MiB) that lets one decode of this size through: Qt's default of
// 128 MiB refuses ordinary 45-megapixel photos. Eight bytes a pixel covers 64-bit formats.
int allocationLimitFor(QSize size)
{
    const qint64 bytes = qint64(size.width()) * size.height() * 8;
    return int(bytes / (1024 * 1024)) + 16;
}

// QImageReader's allocation limit is one for the whole process: raised for one decode and
// put back afterwards, never lowered.
class AllocationLimitFor {
public:
    explicit AllocationLimitFor(QSize size)
        : m_previous(QImageReader::allocationLimit())
    {
        if (m_previous != 0)
            QImageReader::setAllocationLimit(std::max(m_previous, allocationLimitFor(size)));
    }
    ~AllocationLimitFor() { QImageReader::setAllocationLimit(m_previous); }
    AllocationLimitFor(const AllocationLimitFor&) = delete;
    AllocationLimitFor& operator=(const AllocationLimitFor&) = delete;

private:
    int m_previous;
};

// What a failed read says about itself; Qt gives no text for some failures.
QString readerError(const QImageReader& reader)
{
    const QString text = reader.errorString();
    return text.isEmpty() ? QStringLiteral("no readable picture") : text;
}

QString tooManyPixels(QSize size)
{
    return QStringLiteral("the picture is too large (%1 x %2 pixels; the largest taken has %3 "
                          "megapixels)")
        .arg(size.width())
        .arg(size.height())
        .arg(Picture::kMaxPixels / 1000000);
}

// Reads the header; the stored size with the EXIF rotation applied, or an empty size (and
// why) when the bytes are no picture or claim an absurd size.
QSize uprightSizeFromHeader(QImageReader& reader, QString& error)
{
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        error = readerError(reader);
        return {};
    }
    if (qint64(stored.width()) * stored.height() > Picture::kMaxPixels) {
        error = tooManyPixels(stored);
        return {};
    }
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        return stored.transposed();
    return stored;
}

} // namespace

Picture Picture::fromEncoded(QByteArray bytes, QString* error)
{
    QString why;
    Picture picture = decode(std::move(bytes), why);
    if (error)
        *error = picture.isNull() ? why : QString();
    return picture;
}

Picture Picture::decode(QByteArray bytes, QString& error)
{
    if (bytes.isEmpty()) {
        error = QStringLiteral("the file is empty");
        return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize natural = uprightSizeFromHeader(reader, error);
    QImage preview;
    if (natural.isEmpty()) {
        // Some readers (Apple icons) tell no size before decoding: decode in full, within
        // the largest picture taken, and learn the size from the result.
        if (reader.size().isValid())
            return {};
        error.clear();
        const AllocationLimitFor limit(QSize(kMaxSide, kMaxSide));
        preview = reader.read();
        natural = preview.size();
        if (preview.isNull()) {
            error = readerError(reader);
            return {};
        }
        if (qint64(natural.width()) * natural.height() > kMaxPixels) {
            error = tooManyPixels(natural);
            return {};
        }
        if (std::max(natural.width(), natural.height()) > kPreviewLongSide) {
            preview = preview.scaled(kPreviewLongSide, kPreviewLongSide, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
        }
    } else {
        // The scaled size is given upright: the reader applies the rotation after scaling.
        QSize previewSize = natural;
        if (std::max(natural.width(), natural.height()) > kPreviewLongSide)
            previewSize = natural.scaled(kPreviewLongSide, kPreviewLongSide, Qt::KeepAspectRatio);
        if (previewSize != natural) {
            reader.setScaledSize((reader.transformation() & QImageIOHandler::TransformationRotate90)
                                     ? previewSize.transposed()
                                     : previewSize);
        }
        // Formats without scaled reads decode in full first.
        const AllocationLimitFor limit(natural);
        preview = reader.read();
        if (preview.isNull()) {
            error = readerError(reader);
            return {};
        }
    }

    auto data = std::make_shared<Data>();
    data->naturalSize = natural;
    data->preview = std::move(preview);
    data->key = nextKey();
    buffer.close();
    data->bytes = std::move(bytes);
    Picture picture;
    picture.d = std::move(data);
    return picture;
}

Picture Picture::fromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    buffer.close();
    return fromEncoded(std::move(bytes));
}

QSize Picture::naturalSize() const { return d ? d->naturalSize : QSize(); }

QImage Picture::previewImage() const { return d ? d->preview : QImage(); }

QImage Picture::fullImage() const
{
    if (!d)
        return {};
    QByteArray bytes = d->bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const AllocationLimitFor limit(d->naturalSize);
    return reader.read();
}

QByteArray Picture::encodedBytes() const { return d ? d->bytes : QByteArray(); }

qint64 Picture::cacheKey() const { return d ? d->key : 0; }

} // namespace sleevium
