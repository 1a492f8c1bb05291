// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintableArea.h"
#include "platform/RecordedPage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace sleevium {

// What a JPEG file needs to travel into a PDF as its own bytes (DCTDecode), read from its
// markers alone; nothing is decoded.
struct JpegStream {
    // As stored, before any EXIF orientation.
    int width = 0;
    int height = 0;
    // 1 grey, 3 colour, 4 CMYK.
    int components = 0;
    // Adobe's CMYK: the stored values are inverted, so the image needs a /Decode array.
    bool invertedCmyk = false;
    // Three components named R, G and B without an Adobe marker: decoders take them as RGB,
    // while a PDF reader would convert them from YCbCr unless told not to.
    bool untransformedRgb = false;
    // The embedded ICC profile (APP2 chunks, complete and of the image's colour model).
    QByteArray iccProfile;
};

// The stream description when the bytes can pass into a PDF as they are: a baseline,
// extended or progressive Huffman-coded JPEG of 8 bits a sample, one, three or four (Adobe)
// components, every marker whole up to its end of image. Nothing for anything else
// (arithmetic coding, 12 bits, lossless, hierarchical, a damaged or cut file).
std::optional<JpegStream> jpegStreamOf(QByteArrayView bytes);

// Whether an ICC profile describes samples of `components` (1 grey, 3 RGB, 4 CMYK): its
// colour space signature, bytes 16 to 19 of its header.
bool iccProfileDescribes(const QByteArray& profile, int components);

// Where a PDF's bytes go, in order; false stops the writing (a job cancelled, a failed write).
using PdfSink = std::function<bool(const char* data, qsizetype size)>;

// Writes the recorded page as a one-page PDF: the page size and printable corner of
// `printed`, each picture stretched into its rectangle and the lines as hairlines, as the
// painter renderer draws them. JPEG pictures that can pass through are embedded as their own
// bytes, turned by their EXIF orientation in the image's placement; every other picture is
// decoded and embedded losslessly (Flate, alpha as a soft mask). A picture drawn more than
// once is embedded once. False when the sink stopped the writing.
bool writePdfPage(const RecordedPage& page, const PrintedPage& printed, const QString& title,
                  const PdfSink& sink);

} // namespace sleevium
