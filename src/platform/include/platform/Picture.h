// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

namespace sleevium {

// A picture chosen by the user: its encoded bytes (so it stays printable when the file goes
// away), its upright natural size and a small decoded copy for previews. Cheap to copy; the
// data is shared and never changes.
class Picture {
public:
    Picture() = default;

    // A picture from a file's bytes; a null picture when the bytes are no readable picture,
    // and then, with error given, why not.
    static Picture fromEncoded(QByteArray bytes, QString* error = nullptr);
    // A picture of an image already in memory (stored lossless).
    static Picture fromImage(const QImage& image);

    bool isNull() const { return !m_data; }
    // Upright size in pixels, EXIF orientation applied.
    QSize naturalSize() const;
    // Upright copy whose long side is at most kPreviewLongSide pixels (or the hinted side),
    // decoded once at load; RGB32, or premultiplied ARGB32 where the picture has alpha.
    QImage previewImage() const;
    // Upright decode at full resolution, made on each call (for printing); a null image when
    // it cannot be made, and then, with error given, why not ("not enough memory"...).
    QImage fullImage(QString* error = nullptr) const;
    QByteArray encodedBytes() const;
    // The same for copies of one picture, different for every loaded picture.
    qint64 cacheKey() const;
    // True for copies of one picture and for pictures loaded from the same bytes (each load
    // is a new picture, so the cache key cannot tell).
    bool hasSameContent(const Picture& other) const;

    static constexpr int kPreviewLongSide = 2048;
    // Anything larger is refused from its header alone (about 16384 x 16384).
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = qint64(kMaxSide) * kMaxSide;
    // The most memory one decoded picture may take, judged from its header before decoding.
    static constexpr qint64 kDecodeBudgetBytes = qint64(1) << 30;
    // A file's bytes are held for printing as long as its picture is: a file may hold at most
    // this much more than its decoded picture needs (metadata, a thumbnail), and at most the
    // decode budget in all.
    static constexpr qint64 kMaxBytesBeyondDecode = qint64(64) << 20;

    // Why a file of fileSize bytes that begins with head is not taken, judged from its header
    // before the rest is read: more pixels or memory than the limits above, or more bytes than
    // its picture can need. Empty when the rest may be read, also when head tells no header.
    static QString refusalFromHead(QByteArrayView head, qint64 fileSize);
    // The reason given when memory ran out.
    static QString notEnoughMemory()
    {
        return QCoreApplication::translate("Picture", "not enough memory");
    }

    // How to read one picture's bytes: a format known beforehand spares asking every image
    // reader (loading all their plugins), and a smaller preview decodes faster where only a
    // small one is shown. Printing always decodes in full.
    struct DecodeHints {
        QByteArray format;
        int previewLongSide = kPreviewLongSide;
    };
    static Picture fromEncoded(QByteArray bytes, const DecodeHints& hints);

    friend bool operator==(const Picture& a, const Picture& b)
    {
        return a.cacheKey() == b.cacheKey();
    }

private:
    static Picture decode(QByteArray bytes, QString& error, const DecodeHints& hints);
    static Picture decodeOrThrow(QByteArray bytes, QString& error, const DecodeHints& hints);
    QImage fullImageOrThrow(QString& error) const;

    struct Data;
    static Picture newPicture(QByteArray bytes, QSize naturalSize, QImage preview,
                              size_t contentHash, const QByteArray& format, int previewLongSide);
    // A picture alive now with these bytes, as a new picture sharing its data; else null.
    static Picture sharedWithLive(size_t contentHash, const QByteArray& bytes, int previewLongSide);
    static void rememberLive(const std::shared_ptr<const Data>& data);
    static std::vector<std::weak_ptr<const Data>>& livePictures();

    std::shared_ptr<const Data> m_data;
};

} // namespace sleevium
