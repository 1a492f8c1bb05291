// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Picture.h"

#include "platform/BusyCursor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace sleevium {

struct Picture::Data {
    QByteArray bytes;
    QSize naturalSize;
    QImage preview;
    qint64 key = 0;
    size_t contentHash = 0;
    QByteArray format;
    int previewLongSide = 0;
};

namespace {

qint64 nextKey()
{
    static std::atomic<qint64> counter{0};
    return ++counter;
}

// QImageReader's allocation limit is one for the whole process: raised to the decode budget
// while any decode needs it (Qt's default of 128 MiB refuses ordinary 45-megapixel photos) and
// put back after the last; a limit switched off stays off, the budget is checked from the
// header anyway. Left alone for a decode the limit in force allows. Decodes run on more than
// one thread (a picture read, a print), so the raises are counted under a lock.
class DecodeBudget {
public:
    explicit DecodeBudget(qint64 neededBytes)
    {
        const std::lock_guard lock(mutex());
        State& state = shared();
        const int limit = state.raised > 0 ? state.previous : QImageReader::allocationLimit();
        m_raised = limit != 0 && neededBytes > (qint64(limit) << 20);
        if (!m_raised)
            return;
        if (state.raised++ == 0) {
            state.previous = limit;
            QImageReader::setAllocationLimit(int(Picture::kDecodeBudgetBytes >> 20));
        }
    }
    ~DecodeBudget()
    {
        if (!m_raised)
            return;
        const std::lock_guard lock(mutex());
        if (--shared().raised == 0)
            QImageReader::setAllocationLimit(shared().previous);
    }
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

private:
    struct State {
        int raised = 0;
        int previous = 0;
    };
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static State& shared()
    {
        static State state;
        return state;
    }
    bool m_raised = false;
};

// Bits a pixel of a header's format; 0 when the reader does not tell.
int pixelBits(QImage::Format format)
{
    return format == QImage::Format_Invalid ? 0 : int(QImage::toPixelFormat(format).bitsPerPixel());
}

// The memory a decode of this header takes: its pixels at the header's depth, and at least
// 32 bits a pixel, which most readers decode into whatever the file stores.
qint64 decodedBytes(QSize size, QImage::Format format)
{
    const int bits = std::max(32, pixelBits(format));
    return qint64(size.width()) * size.height() * bits / 8;
}

QString overBudget(QSize size)
{
    return QCoreApplication::translate(
               "Picture", "the picture needs more than %1 MiB of memory (%2 x %3 pixels)")
        .arg(Picture::kDecodeBudgetBytes >> 20)
        .arg(size.width())
        .arg(size.height());
}

// More bytes than the picture can need: a file's bytes are held as long as its picture is.
QString refusalOfHeldBytes(qint64 fileSize, qint64 decoded, QSize size)
{
    if (fileSize <= decoded + Picture::kMaxBytesBeyondDecode)
        return {};
    return QCoreApplication::translate(
               "Picture", "the file holds %1 MiB, far more than its picture of %2 x %3 pixels "
                          "needs")
        .arg(fileSize >> 20)
        .arg(size.width())
        .arg(size.height());
}

// Whether memory for a decode of this size could be had now: a decode that failed for want of
// it says nothing of its own.
bool memoryAvailableFor(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    const std::unique_ptr<char[]> probe(new (std::nothrow) char[size_t(bytes)]);
    return probe != nullptr;
}

// What a failed read says about itself; Qt gives no text for some failures.
QString readerError(const QImageReader& reader)
{
    const QString text = reader.errorString();
    return text.isEmpty() ? QCoreApplication::translate("Picture", "no readable picture") : text;
}

QString tooManyPixels(QSize size)
{
    return QCoreApplication::translate(
               "Picture", "the picture is too large (%1 x %2 pixels; the largest taken has %3 "
                          "megapixels)")
        .arg(size.width())
        .arg(size.height())
        .arg(Picture::kMaxPixels / 1000000);
}

// Reads the header; the stored size with the EXIF rotation applied, or an empty size (and
// why) when the bytes are no picture or claim an absurd size.
QSize uprightSizeFromHeader(QImageReader& reader, qint64 fileSize, QString& error)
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
    const qint64 decoded = decodedBytes(stored, reader.imageFormat());
    if (decoded > Picture::kDecodeBudgetBytes) {
        error = overBudget(stored);
        return {};
    }
    if (error = refusalOfHeldBytes(fileSize, decoded, stored); !error.isEmpty())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        return stored.transposed();
    return stored;
}

// A reader of a picture's bytes, upright by their EXIF orientation; with a known format only
// that one is tried. The bytes must outlive it.
class BytesReader {
public:
    BytesReader(QByteArray& bytes, const QByteArray& format)
        : m_buffer(&bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(format);
        m_reader.setAutoDetectImageFormat(format.isEmpty());
        m_reader.setAutoTransform(true);
    }
    QImageReader& operator*() { return m_reader; }
    QImageReader* operator->() { return &m_reader; }
    // Done reading: the bytes may go elsewhere.
    void close()
    {
        m_reader.setDevice(nullptr);
        m_buffer.close();
    }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

// At least a pixel each way: a picture far thinner than it is long still shows.
QSize previewSizeOf(QSize natural, int longSide)
{
    if (std::max(natural.width(), natural.height()) <= longSide)
        return natural;
    return natural.scaled(longSide, longSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The preview always has 32 bits a pixel, with alpha where the picture has any: a smooth
// scale of a 1-bit picture comes back in 1 bit, dithered into black and white dots, and the
// preview is scaled again for the screen. Deeper images (16 bits a channel) are converted in
// their own memory; shallower ones (grey, a palette, 1 bit) are first brought near the
// preview's size without smoothing, which keeps their format and spares converting a large
// picture whole.
QImage previewOf(QImage image, QSize size)
{
    if (image.depth() < 32 &&
        (image.width() > 2 * size.width() || image.height() > 2 * size.height()))
        image = image.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

Picture Picture::fromEncoded(QByteArray bytes, QString* error)
{
    QString why;
    Picture picture = decode(std::move(bytes), why, DecodeHints{});
    if (error)
        *error = picture.isNull() ? why : QString();
    return picture;
}

Picture Picture::fromEncoded(QByteArray bytes, const DecodeHints& hints)
{
    QString why;
    return decode(std::move(bytes), why, hints);
}

Picture Picture::decode(QByteArray bytes, QString& error, const DecodeHints& hints)
{
    // Qt's containers throw when memory runs out; a picture too large for what is left is
    // refused like any other.
    try {
        return decodeOrThrow(std::move(bytes), error, hints);
    } catch (const std::bad_alloc&) {
        error = notEnoughMemory();
        return {};
    }
}

Picture Picture::decodeOrThrow(QByteArray bytes, QString& error, const DecodeHints& hints)
{
    if (bytes.isEmpty()) {
        error = QCoreApplication::translate("Picture", "the file is empty");
        return {};
    }
    // The same file chosen again, for the other cover say: decoded and held once.
    const size_t contentHash = qHash(bytes, 0);
    const int longSide = std::clamp(hints.previewLongSide, 1, kPreviewLongSide);
    if (Picture same = sharedWithLive(contentHash, bytes, longSide); !same.isNull())
        return same;
    BytesReader bytesReader(bytes, hints.format);
    QImageReader& reader = *bytesReader;
    QSize natural = uprightSizeFromHeader(reader, bytes.size(), error);
    QImage preview;
    if (natural.isEmpty()) {
        // Some readers (Apple icons) tell no size before decoding: decode in full, within
        // the largest picture taken, and learn the size from the result.
        if (reader.size().isValid())
            return {};
        // The MNG reader allocates what its stream asks for on its own, past any limit set
        // here (a few bytes can ask for gigabytes), and tells no size to judge it by first.
        if (reader.format() == "mng") {
            error = QCoreApplication::translate("Picture", "MNG animations are not taken");
            return {};
        }
        error.clear();
        const DecodeBudget budget(kDecodeBudgetBytes);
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
        const qint64 decoded = decodedBytes(natural, preview.format());
        if (decoded > kDecodeBudgetBytes) {
            error = overBudget(natural);
            return {};
        }
        if (error = refusalOfHeldBytes(bytes.size(), decoded, natural); !error.isEmpty())
            return {};
        preview = previewOf(std::move(preview), previewSizeOf(natural, longSide));
    } else {
        const QSize previewSize = previewSizeOf(natural, longSide);
        // The scaled size is given upright: the reader applies the rotation after scaling.
        // Formats without scaled reads decode in full first and are scaled here; so are
        // those whose reader smooth-scales a full decode of other than 32 bits a pixel,
        // which would convert it whole (JPEG scales while it decodes).
        const bool scaledRead =
            reader.supportsOption(QImageIOHandler::ScaledSize) &&
            (reader.format() == "jpeg" || pixelBits(reader.imageFormat()) == 32);
        if (previewSize != natural && scaledRead) {
            reader.setScaledSize((reader.transformation() & QImageIOHandler::TransformationRotate90)
                                     ? previewSize.transposed()
                                     : previewSize);
        }
        const qint64 needed = decodedBytes(natural, reader.imageFormat());
        const DecodeBudget budget(needed);
        preview = reader.read();
        if (preview.isNull()) {
            error = memoryAvailableFor(needed) ? readerError(reader) : notEnoughMemory();
            return {};
        }
        preview = previewOf(std::move(preview), previewSize);
    }
    // Qt's images come out null, not thrown, when their memory cannot be had.
    if (preview.isNull()) {
        error = notEnoughMemory();
        return {};
    }

    bytesReader.close();
    return newPicture(std::move(bytes), natural, std::move(preview), contentHash, hints.format,
                      longSide);
}

Picture Picture::newPicture(QByteArray bytes, QSize naturalSize, QImage preview, size_t contentHash,
                            const QByteArray& format, int previewLongSide)
{
    auto data = std::make_shared<Data>();
    data->naturalSize = naturalSize;
    data->preview = std::move(preview);
    data->key = nextKey();
    data->contentHash = contentHash;
    data->format = format;
    data->previewLongSide = previewLongSide;
    data->bytes = std::move(bytes);
    rememberLive(data);
    Picture picture;
    picture.m_data = std::move(data);
    return picture;
}

std::vector<std::weak_ptr<const Picture::Data>>& Picture::livePictures()
{
    static std::vector<std::weak_ptr<const Data>> pictures;
    return pictures;
}

namespace {
// Pictures are loaded from any thread a caller likes; the list of live ones is shared.
std::mutex livePicturesMutex;
} // namespace

Picture Picture::sharedWithLive(size_t contentHash, const QByteArray& bytes, int previewLongSide)
{
    const std::lock_guard lock(livePicturesMutex);
    for (const std::weak_ptr<const Data>& weak : livePictures()) {
        const std::shared_ptr<const Data> live = weak.lock();
        if (live && live->contentHash == contentHash && live->previewLongSide == previewLongSide &&
            live->bytes == bytes) {
            // Its own key: a new load is a new picture; the preview and bytes are shared.
            auto data = std::make_shared<Data>(*live);
            data->key = nextKey();
            Picture picture;
            picture.m_data = data;
            livePictures().push_back(data);
            return picture;
        }
    }
    return {};
}

void Picture::rememberLive(const std::shared_ptr<const Data>& data)
{
    const std::lock_guard lock(livePicturesMutex);
    std::vector<std::weak_ptr<const Data>>& pictures = livePictures();
    std::erase_if(pictures, [](const std::weak_ptr<const Data>& weak) { return weak.expired(); });
    pictures.push_back(data);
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

QSize Picture::naturalSize() const { return m_data ? m_data->naturalSize : QSize(); }

QImage Picture::previewImage() const { return m_data ? m_data->preview : QImage(); }

QImage Picture::fullImage(QString* error) const
{
    QString why;
    QImage image;
    try {
        image = fullImageOrThrow(why);
    } catch (const std::bad_alloc&) {
        image = QImage();
        why = notEnoughMemory();
    }
    if (error)
        *error = image.isNull() ? why : QString();
    return image;
}

QImage Picture::fullImageOrThrow(QString& error) const
{
    if (!m_data) {
        error = QCoreApplication::translate("Picture", "no picture");
        return {};
    }
    QByteArray bytes = m_data->bytes;
    BytesReader reader(bytes, m_data->format);
    const qint64 needed = decodedBytes(reader->size(), reader->imageFormat());
    // The same budget as at load, where the header was judged.
    if (needed > kDecodeBudgetBytes) {
        error = overBudget(reader->size());
        return {};
    }
    const BusyCursor busy;
    const DecodeBudget budget(needed);
    QImage image = reader->read();
    if (image.isNull())
        error = memoryAvailableFor(needed) ? readerError(*reader) : notEnoughMemory();
    return image;
}

QString Picture::refusalFromHead(QByteArrayView head, qint64 fileSize)
{
    try {
        QByteArray bytes = head.toByteArray();
        BytesReader reader(bytes, {});
        const QSize stored = reader->size();
        // A header the head does not hold whole is judged once the file is read.
        if (!stored.isValid() || stored.isEmpty())
            return {};
        QString error;
        uprightSizeFromHeader(*reader, fileSize, error);
        return error;
    } catch (const std::bad_alloc&) {
        return notEnoughMemory();
    }
}

QByteArray Picture::encodedBytes() const { return m_data ? m_data->bytes : QByteArray(); }

qint64 Picture::cacheKey() const { return m_data ? m_data->key : 0; }

bool Picture::hasSameContent(const Picture& other) const
{
    if (m_data == other.m_data)
        return true;
    // The hash rules out almost every other picture at once; the bytes make it certain.
    return m_data && other.m_data && m_data->contentHash == other.m_data->contentHash &&
           m_data->bytes == other.m_data->bytes;
}

} // namespace sleevium
