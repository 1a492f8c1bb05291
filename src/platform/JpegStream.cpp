// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PdfPage.h"

#include <array>
#include <cstring>
#include <map>

namespace sleevium {

namespace {

constexpr unsigned char kMarker = 0xff;
constexpr unsigned char kSoi = 0xd8;
constexpr unsigned char kEoi = 0xd9;
constexpr unsigned char kSos = 0xda;

// Start-of-frame markers of Huffman-coded sequential and progressive JPEG, which PDF's
// DCTDecode takes. Lossless (C3), hierarchical (C5-C7) and arithmetic (C9-CB, CD-CF) are not.
bool isPassableFrame(unsigned char marker) { return marker >= 0xc0 && marker <= 0xc2; }

bool isOtherFrame(unsigned char marker)
{
    return (marker >= 0xc3 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.data()))
        , m_size(bytes.size())
    {
    }

    std::optional<JpegStream> read()
    {
        if (m_size < 4 || m_data[0] != kMarker || m_data[1] != kSoi)
            return std::nullopt;
        qsizetype at = 2;
        bool frame = false;
        bool scan = false;
        bool adobe = false;
        std::array<int, 4> ids{};
        JpegStream stream;
        std::map<int, QByteArray> iccChunks;
        int iccCount = 0;
        while (true) {
            // Markers may be preceded by fill bytes.
            if (at >= m_size || m_data[at] != kMarker)
                return std::nullopt;
            while (at < m_size && m_data[at] == kMarker)
                ++at;
            if (at >= m_size)
                return std::nullopt;
            const unsigned char marker = m_data[at++];
            if (marker == kEoi)
                break;
            // Every other marker here has a segment with its length.
            if (at + 2 > m_size)
                return std::nullopt;
            const int length = be16(m_data + at);
            if (length < 2 || at + length > m_size)
                return std::nullopt;
            const unsigned char* segment = m_data + at + 2;
            const int body = length - 2;
            if (isPassableFrame(marker)) {
                if (frame || body < 6)
                    return std::nullopt;
                frame = true;
                const int precision = segment[0];
                stream.height = be16(segment + 1);
                stream.width = be16(segment + 3);
                stream.components = segment[5];
                if (precision != 8 || stream.width == 0 || stream.height == 0 ||
                    body < 6 + 3 * stream.components)
                    return std::nullopt;
                if (stream.components != 1 && stream.components != 3 && stream.components != 4)
                    return std::nullopt;
                for (int c = 0; c < stream.components; ++c)
                    ids[c] = segment[6 + 3 * c];
            } else if (isOtherFrame(marker) || marker == 0xcc || marker == 0xdc || marker == 0xdf) {
                // Other codings, arithmetic conditioning, a height given later (DNL), expansion.
                return std::nullopt;
            } else if (marker == 0xee && body >= 12 && std::memcmp(segment, "Adobe", 5) == 0) {
                adobe = true;
            } else if (marker == 0xe2 && body > 14 &&
                       std::memcmp(segment, "ICC_PROFILE\0", 12) == 0) {
                const int sequence = segment[12];
                const int count = segment[13];
                if (sequence >= 1 && count >= 1 && sequence <= count &&
                    (iccCount == 0 || iccCount == count)) {
                    iccCount = count;
                    iccChunks[sequence] =
                        QByteArray(reinterpret_cast<const char*>(segment + 14), body - 14);
                }
            } else if (marker == kSos) {
                if (!frame || body < 1)
                    return std::nullopt;
                scan = true;
                at += length;
                if (!skipEntropyData(at))
                    return std::nullopt;
                continue;
            } else if (marker == kSoi || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
                return std::nullopt;
            }
            // DHT, DQT, DRI, APPn, COM and the others are taken as they are.
            at += length;
        }
        if (!frame || !scan)
            return std::nullopt;
        if (stream.components == 4) {
            // Without Adobe's marker a four-component JPEG's meaning is a guess.
            if (!adobe)
                return std::nullopt;
            stream.invertedCmyk = true;
        }
        if (stream.components == 3 && !adobe && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B')
            stream.untransformedRgb = true;
        if (iccCount > 0 && int(iccChunks.size()) == iccCount) {
            QByteArray profile;
            for (const auto& [sequence, chunk] : iccChunks)
                profile += chunk;
            if (iccProfileDescribes(profile, stream.components))
                stream.iccProfile = profile;
        }
        return stream;
    }

private:
    // From just after a scan's header to the next marker that is not a restart marker; false
    // when the data ends first.
    bool skipEntropyData(qsizetype& at) const
    {
        while (at < m_size) {
            const void* found = std::memchr(m_data + at, kMarker, size_t(m_size - at));
            if (!found)
                return false;
            at = static_cast<const unsigned char*>(found) - m_data;
            if (at + 1 >= m_size)
                return false;
            const unsigned char next = m_data[at + 1];
            if (next == 0x00 || (next >= 0xd0 && next <= 0xd7)) {
                at += 2;
                continue;
            }
            if (next == kMarker) {
                // A fill byte; the marker follows.
                ++at;
                continue;
            }
            return true;
        }
        return false;
    }

    const unsigned char* m_data;
    qsizetype m_size;
};

} // namespace

bool iccProfileDescribes(const QByteArray& profile, int components)
{
    if (profile.size() < 132)
        return false;
    const QByteArray space = profile.mid(16, 4);
    switch (components) {
    case 1:
        return space == "GRAY";
    case 3:
        return space == "RGB ";
    case 4:
        return space == "CMYK";
    }
    return false;
}

std::optional<JpegStream> jpegStreamOf(QByteArrayView bytes) { return Reader(bytes).read(); }

} // namespace sleevium
