// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Picture.h"

#include <QPointF>
#include <variant>
#include <vector>

class QPainter;
class QPaintDevice;

namespace sleevium {

// One drawing step of a page, in centimetres from the top-left corner of the printable area.
struct PictureStep {
    Picture picture;
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PictureStep&, const PictureStep&) = default;
};

struct LineStep {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const LineStep&, const LineStep&) = default;
};

using PageStep = std::variant<PictureStep, LineStep>;

enum class PageOrientation { Portrait, Landscape };

// A page as the print steps drew it: data that one renderer puts on any device.
struct RecordedPage {
    PageOrientation orientation = PageOrientation::Portrait;
    std::vector<PageStep> steps;

    bool isEmpty() const { return steps.empty(); }
    friend bool operator==(const RecordedPage&, const RecordedPage&) = default;
};

// Draws the page with the painter, where the printable area's corner lies at `origin`
// (device pixels) and one centimetre is dotsPerCmX by dotsPerCmY pixels. Pictures are
// stretched into their rectangles at full resolution; lines use a cosmetic black pen.
void renderPage(const RecordedPage& page, QPainter& painter, QPointF origin, double dotsPerCmX,
                double dotsPerCmY);

// Draws the page onto a device (an image in tests) whose printable area starts
// `printableOriginCm` from its top-left corner, at the device's own resolution.
void renderPage(const RecordedPage& page, QPaintDevice& device, QPointF printableOriginCm = {});

} // namespace sleevium
