// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures Sleevium carries inside itself: the placeholder shown in both previews
// before a picture is chosen, and the program icon: PNG from 16 to 256 pixels, SVG, and an ICO
// for Windows (16 and 32 pixels in the 16 colours, 48 and 256 pixels smoothed, as PNG).
//
// The build uses the committed files; run this only to change them. From the source folder:
//
//   cmake --build build --target sleevium_regenerate_resources
//
// which builds this program and runs it with this folder as its output folder.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Placeholder

constexpr int placeholderSide = 1080;
constexpr int placeholderQuality = 90;
const QStringList placeholderLines = {QStringLiteral("Click to"), QStringLiteral("open cover"),
                                      QStringLiteral("image")};

// Debian's fonts-dejavu-core; a true italic, so no shear is needed.
const QString placeholderFontFile =
    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf");

// Chrome: bright sky above a dark horizon just below the middle, warm-grey ground below.
QLinearGradient chromeGradient(qreal top, qreal bottom)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.00, QColor(250, 250, 250));
    g.setColorAt(0.30, QColor(200, 202, 206));
    g.setColorAt(0.52, QColor(128, 130, 136));
    g.setColorAt(0.55, QColor(72, 73, 78));
    g.setColorAt(0.70, QColor(132, 133, 138));
    g.setColorAt(1.00, QColor(214, 214, 216));
    return g;
}

QImage drawPlaceholder(const QString& family)
{
    QFont font(family);
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(200);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);

    // Lay the lines out once at a nominal size, then scale the block to fit the square.
    const qreal lineStep = 1.12 * 200;
    QVector<QPainterPath> lines;
    QPainterPath block;
    for (int i = 0; i < placeholderLines.size(); ++i) {
        QPainterPath line;
        line.addText(0, 0, font, placeholderLines[i]);
        const QRectF r = line.boundingRect();
        line.translate(-r.center().x(), i * lineStep);
        lines.append(line);
        block.addPath(line);
    }
    const QRectF blockRect = block.boundingRect();
    const qreal scale = std::min(0.84 * placeholderSide / blockRect.width(),
                                 0.70 * placeholderSide / blockRect.height());
    QTransform toImage;
    toImage.translate(placeholderSide / 2.0, placeholderSide / 2.0);
    toImage.scale(scale, scale);
    toImage.translate(-blockRect.center().x(), -blockRect.center().y());

    QImage image(placeholderSide, placeholderSide, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal px = scale * 200 / 100.0; // one hundredth of the letter size, in pixels
    for (int i = 0; i < lines.size(); ++i) {
        const QPainterPath glyphs = toImage.map(lines[i]);
        // The gradient spans the cap height, so every line gets its own horizon.
        const qreal baseline = toImage.map(QPointF(0, i * lineStep)).y();
        const qreal capTop = baseline - 0.73 * 200 * scale;

        // Bevel: a light edge up-left and a dark edge down-right, under the face.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 152, 158));
        p.drawPath(glyphs.translated(-1.2 * px, -1.2 * px));
        p.setBrush(QColor(40, 40, 44));
        p.drawPath(glyphs.translated(1.6 * px, 1.6 * px));

        p.setBrush(chromeGradient(capTop, baseline + 0.06 * 200 * scale));
        p.drawPath(glyphs);

        // A soft sheen across the upper face, clipped to the letters.
        p.save();
        p.setClipPath(glyphs);
        QLinearGradient sheen(0, capTop, 0, capTop + 0.4 * 200 * scale);
        sheen.setColorAt(0.0, QColor(255, 255, 255, 90));
        sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(sheen);
        p.drawRect(glyphs.boundingRect());
        p.restore();

        // A fine dark contour keeps the letters crisp against each other and the black.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 30, 34), 0.5 * px));
        p.drawPath(glyphs);
    }
    p.end();
    return image;
}

bool writePlaceholder(const QString& path, const QImage& image)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(placeholderQuality);
    writer.setProgressiveScanWrite(false); // baseline: every JPEG reader copes
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Icon: a compact disc in 16 colours. Index 0 is see-through.

enum Ink : uint8_t {
    Clear,
    Rim,
    Shade1, // darkest silver, the groove round the hub
    Shade2,
    Shade3,
    Shade4,
    Shine, // white highlight
    Red,
    Orange,
    Yellow,
    Green,
    Cyan,
    Blue,
    Violet,
    Magenta,
    Hub, // the clear plastic round the hole
    InkCount
};

// Every size the icon comes in, in pixels (the freedesktop icon theme's usual sizes).
constexpr std::array iconSides = {16, 22, 24, 32, 48, 64, 128, 256};

constexpr std::array<QRgb, InkCount> iconPalette = {
    qRgba(0, 0, 0, 0),   qRgb(44, 46, 56),    qRgb(112, 118, 132), qRgb(150, 156, 170),
    qRgb(186, 191, 203), qRgb(218, 222, 231), qRgb(255, 255, 255), qRgb(232, 48, 56),
    qRgb(250, 146, 32),  qRgb(252, 230, 52),  qRgb(64, 196, 84),   qRgb(48, 196, 232),
    qRgb(56, 104, 236),  qRgb(146, 72, 224),  qRgb(232, 72, 184),  qRgb(170, 186, 204),
};

struct DiscShape {
    double hole;      // radius of the hole, in units of the disc's radius
    double holeEdge;  // outer radius of the dark ring round the hole
    double hubEdge;   // outer radius of the clear hub
    double dataStart; // where the mirror starts
    double rimWidth;  // width of the dark outer edge, in pixels
};

// One ink of the mirror and the angle where it starts, in degrees counter-clockwise from the
// right; it runs to where the next one starts.
struct Span {
    double from;
    Ink ink;
};

// The mirror along one circle of radius r, over half a turn [0°, 180°): the other half is
// the same turned by 180°. It lights up in a cross of two bright and two dim quarters, as a
// disc does under one lamp; a rainbow runs along the edge of each bright quarter. The
// raster icons and the SVG are both drawn from these spans.
std::vector<Span> mirrorSpans(double r, const DiscShape& s, bool fineDetail)
{
    // Rainbow band: from about 98° to 166°, its edges bending a little with the radius.
    const double bandFrom = 98.0 - 14.0 * (r - s.dataStart);
    const double bandTo = 166.0 - 4.0 * (r - s.dataStart);
    // Silver: brightest at 45°, fading both ways.
    std::vector<Span> spans = {{0.0, Shade2},  {1.0, Shade3},  {19.0, Shade4}, {36.0, Shine},
                               {54.0, Shade4}, {71.0, Shade3}, {89.0, Shade2}};
    constexpr std::array<Ink, 7> rainbow = {Red, Orange, Yellow, Green, Cyan, Blue, Violet};
    for (size_t i = 0; i < rainbow.size(); ++i)
        spans.push_back({bandFrom + (bandTo - bandFrom) * double(i) / rainbow.size(), rainbow[i]});
    if (fineDetail)
        spans.push_back({bandTo, Magenta}); // where the next order begins
    spans.push_back({fineDetail ? bandTo + 6.0 : bandTo, Shade2});
    return spans;
}

// Which ink one point of the disc shows; x right, y up, in units of the radius.
Ink discInk(double x, double y, const DiscShape& s, double radiusPx)
{
    const double r = std::hypot(x, y);
    if (r > 1.0 || r < s.hole)
        return Clear;
    if (r > 1.0 - s.rimWidth / radiusPx || r < s.holeEdge)
        return Rim;
    if (r < s.hubEdge)
        return Hub;
    if (r < s.dataStart)
        return Shade1; // the groove where the mirror begins

    constexpr double pi = std::numbers::pi;
    double a = std::atan2(y, x) * 180.0 / pi;
    if (a < 0)
        a += 360.0;
    const double half = std::fmod(a, 180.0);
    // The magenta line is too fine for the smallest size.
    const std::vector<Span> spans = mirrorSpans(r, s, radiusPx >= 12);
    const auto next = std::upper_bound(spans.begin(), spans.end(), half,
                                       [](double h, const Span& span) { return h < span.from; });
    return std::prev(next)->ink;
}

// The disc's shape at each size: the two smallest were tuned by eye, pixel by pixel; from 48
// pixels up the rim grows with the disc.
DiscShape discShapeFor(int side)
{
    if (side <= 16)
        return {0.14, 0.28, 0.40, 0.46, 1.0};
    return {0.16, 0.25, 0.40, 0.46, std::max(1.0, side / 32.0)};
}

// Up to 32 pixels each pixel takes the ink most of its samples show, so edges stay crisp in
// the 16 colours (and the Windows icon can hold them); larger sizes are smoothed: each pixel
// mixes its samples' colours.
QImage drawIcon(int side)
{
    const DiscShape shape = discShapeFor(side);
    const bool crisp = side <= 32;
    QImage image(side, side, crisp ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    if (crisp)
        image.setColorTable(QVector<QRgb>(iconPalette.begin(), iconPalette.end()));
    constexpr int grid = 8;
    const double radiusPx = side / 2.0;
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            std::array<int, InkCount> votes{};
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    const double x = (px + (sx + 0.5) / grid - radiusPx) / radiusPx;
                    const double y = (radiusPx - py - (sy + 0.5) / grid) / radiusPx;
                    ++votes[discInk(x, y, shape, radiusPx)];
                }
            }
            if (crisp) {
                const auto best = std::max_element(votes.begin(), votes.end()) - votes.begin();
                image.setPixel(px, py, uint(best));
                continue;
            }
            double r = 0, g = 0, b = 0, alpha = 0;
            for (int ink = 0; ink < InkCount; ++ink) {
                if (ink == Clear)
                    continue;
                const QRgb c = iconPalette[size_t(ink)];
                r += votes[size_t(ink)] * qRed(c);
                g += votes[size_t(ink)] * qGreen(c);
                b += votes[size_t(ink)] * qBlue(c);
                alpha += votes[size_t(ink)];
            }
            if (alpha == 0) {
                image.setPixel(px, py, qRgba(0, 0, 0, 0));
                continue;
            }
            image.setPixel(px, py,
                           qRgba(qRound(r / alpha), qRound(g / alpha), qRound(b / alpha),
                                 qRound(255.0 * alpha / (grid * grid))));
        }
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Scalable icon: the same disc as SVG, with the rim of the large sizes.

constexpr int svgSide = 256;

QString svgColour(Ink ink) { return QColor(iconPalette[size_t(ink)]).name(); }

QString svgNumber(double v) { return QString::number(v, 'f', 2); }

// A point at radius r (units of the disc's radius) and angle a (degrees, counter-clockwise).
QString svgPoint(double r, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    const double centre = svgSide / 2.0;
    return svgNumber(centre + centre * r * std::cos(a)) + u',' +
           svgNumber(centre - centre * r * std::sin(a));
}

// A ring between two radii, as a path for the even-odd rule.
QString svgRing(double outer, double inner, Ink ink)
{
    QString d;
    for (double r : {outer, inner}) {
        const QString radius = svgNumber(r * svgSide / 2.0);
        d += QStringLiteral("M%1 A%2,%2 0 1 0 %3 A%2,%2 0 1 0 %1 Z ")
                 .arg(svgPoint(r, 0), radius, svgPoint(r, 180));
    }
    return QStringLiteral("  <path fill=\"%1\" fill-rule=\"evenodd\" d=\"%2\"/>\n")
        .arg(svgColour(ink), d.trimmed());
}

QByteArray drawSvg()
{
    const DiscShape shape = discShapeFor(svgSide);
    const double rimInner = 1.0 - shape.rimWidth / (svgSide / 2.0);
    // Each sector reaches a little into the next one and under the groove, so no seam of the
    // rim colour beneath shows between them.
    constexpr double overlap = 0.4;
    const double sectorInner = shape.dataStart - 0.02;
    constexpr int steps = 12; // straight pieces along a bending edge

    QString out =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %1 %1\">\n"
                       "  <title>Sleevium</title>\n")
            .arg(svgSide);
    // The dark rim and the dark ring round the hole show where nothing else is drawn.
    out += svgRing(1.0, shape.hole, Rim);
    const size_t count = mirrorSpans(1.0, shape, true).size();
    for (int turn = 0; turn < 2; ++turn) {
        for (size_t i = 0; i < count; ++i) {
            const auto edge = [&](double r, bool end) {
                const std::vector<Span> spans = mirrorSpans(r, shape, true);
                const double a =
                    end ? (i + 1 < count ? spans[i + 1].from + overlap : 180.0 + overlap)
                        : spans[i].from;
                return a + 180.0 * turn;
            };
            const auto radiusAt = [&](int k) {
                return sectorInner + (rimInner - sectorInner) * k / steps;
            };
            QString d = QStringLiteral("M") + svgPoint(sectorInner, edge(sectorInner, false));
            for (int k = 1; k <= steps; ++k)
                d += QStringLiteral(" L") + svgPoint(radiusAt(k), edge(radiusAt(k), false));
            d += QStringLiteral(" A%1,%1 0 0 0 %2")
                     .arg(svgNumber(rimInner * svgSide / 2.0),
                          svgPoint(rimInner, edge(rimInner, true)));
            for (int k = steps - 1; k >= 0; --k)
                d += QStringLiteral(" L") + svgPoint(radiusAt(k), edge(radiusAt(k), true));
            d += QStringLiteral(" A%1,%1 0 0 1 %2 Z")
                     .arg(svgNumber(sectorInner * svgSide / 2.0),
                          svgPoint(sectorInner, edge(sectorInner, false)));
            const Ink ink = mirrorSpans(1.0, shape, true)[i].ink;
            out += QStringLiteral("  <path fill=\"%1\" d=\"%2\"/>\n").arg(svgColour(ink), d);
        }
    }
    out += svgRing(shape.dataStart, shape.hubEdge, Shade1);
    out += svgRing(shape.hubEdge, shape.holeEdge, Hub);
    out += QStringLiteral("</svg>\n");
    return out.toUtf8();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool writePng(const QString& path, const QImage& image)
{
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

void putLe16(QByteArray& out, unsigned v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void putLe32(QByteArray& out, uint32_t v)
{
    putLe16(out, v & 0xffff);
    putLe16(out, v >> 16);
}

// One icon image as Windows keeps it: a 4-bit bitmap, bottom row first, then the 1-bit mask
// that makes palette index 0 see-through. Qt's own ICO writer would store 32-bit colour.
QByteArray iconBitmap(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const int colourStride = ((w * 4 + 31) / 32) * 4;
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    putLe32(out, 40); // BITMAPINFOHEADER
    putLe32(out, uint32_t(w));
    putLe32(out, uint32_t(2 * h)); // colour and mask stacked
    putLe16(out, 1);
    putLe16(out, 4);
    putLe32(out, 0); // uncompressed
    putLe32(out, uint32_t((colourStride + maskStride) * h));
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, InkCount);
    putLe32(out, 0);
    for (QRgb c : iconPalette) {
        // See-through pixels show black in the colour bitmap, so the mask alone decides.
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < w; ++x)
            row[x / 2] = char(row[x / 2] | (image.pixelIndex(x, y) << (x % 2 ? 0 : 4)));
        out.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (image.pixelIndex(x, y) == Clear)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// The crisp 16-colour images as bitmaps, the smoothed larger ones as PNG (as Windows keeps its
// large icons since Vista): Explorer's large views and the Start menu take those.
bool writeIco(const QString& path, const QVector<QImage>& images)
{
    QByteArray out;
    putLe16(out, 0);
    putLe16(out, 1); // icon
    putLe16(out, unsigned(images.size()));
    QVector<QByteArray> entries;
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const QImage& image : images) {
        const bool crisp = image.format() == QImage::Format_Indexed8;
        entries.append(crisp ? iconBitmap(image) : pngOf(image));
        out.append(char(image.width() < 256 ? image.width() : 0)); // 0 stands for 256
        out.append(char(image.height() < 256 ? image.height() : 0));
        out.append(char(crisp ? InkCount : 0));
        out.append(char(0));
        putLe16(out, 1);
        putLe16(out, crisp ? 4 : 32);
        putLe32(out, uint32_t(entries.last().size()));
        putLe32(out, offset);
        offset += uint32_t(entries.last().size());
    }
    for (const QByteArray& b : entries)
        out.append(b);

    return writeFile(path, out);
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    const int fontId = QFontDatabase::addApplicationFont(placeholderFontFile);
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (families.isEmpty()) {
        std::fprintf(stderr, "cannot load %s (Debian package fonts-dejavu-core)\n",
                     qPrintable(placeholderFontFile));
        return 1;
    }

    bool ok = writePlaceholder(out.filePath(QStringLiteral("placeholder.jpg")),
                               drawPlaceholder(families.first()));
    QHash<int, QImage> icons;
    for (int side : iconSides) {
        icons.insert(side, drawIcon(side));
        ok = writePng(out.filePath(QStringLiteral("icon-%1.png").arg(side)), icons[side]) && ok;
    }
    ok = writeFile(out.filePath(QStringLiteral("icon.svg")), drawSvg()) && ok;
    ok = writeIco(out.filePath(QStringLiteral("sleevium.ico")),
                  {icons[256], icons[48], icons[32], icons[16]}) &&
         ok;
    return ok ? 0 : 1;
}
