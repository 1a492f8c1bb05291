// Draws the pictures Sleevium carries inside itself: the placeholder shown in both previews
// before a picture is chosen, and the program icon in two sizes (PNG for Qt, ICO for Windows).
//
// The build uses the committed files; run this only to change them. From the source folder:
//
//   cmake --build build --target sleevium_regenerate_resources
//
// which builds this program and runs it with this folder as its output folder.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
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

    // The mirror lights up in a cross of two bright and two dim quarters, as a disc does
    // under one lamp; rainbows run along the edges of the bright quarters.
    constexpr double pi = std::numbers::pi;
    double a = std::atan2(y, x) * 180.0 / pi; // degrees, 0 = right, counter-clockwise
    if (a < 0)
        a += 360.0;
    const double half = std::fmod(a, 180.0); // the two halves mirror each other

    // Rainbow band: from 100° to 165° (and opposite), hue bending a little with the radius.
    const double bandFrom = 98.0 - 14.0 * (r - s.dataStart);
    const double bandTo = 166.0 - 4.0 * (r - s.dataStart);
    if (half >= bandFrom && half < bandTo) {
        constexpr std::array<Ink, 7> rainbow = {Red, Orange, Yellow, Green, Cyan, Blue, Violet};
        const double t = (half - bandFrom) / (bandTo - bandFrom);
        return rainbow[std::min<size_t>(rainbow.size() - 1, size_t(t * rainbow.size()))];
    }
    // Silver elsewhere: brightest at 45° (and 225°), fading both ways.
    const double d = std::abs(half - 45.0 + (half > 135.0 ? -180.0 : 0.0));
    if (half >= bandTo && half < bandTo + 6.0 && radiusPx >= 12)
        return Magenta; // where the next order begins; too fine for the small size
    if (d < 9.0)
        return Shine;
    if (d < 26.0)
        return Shade4;
    if (d < 44.0)
        return Shade3;
    return Shade2;
}

// Each pixel takes the ink most of its samples show, so edges stay crisp in 16 colours.
QImage drawIcon(int side, const DiscShape& shape)
{
    QImage image(side, side, QImage::Format_Indexed8);
    QVector<QRgb> table(iconPalette.begin(), iconPalette.end());
    image.setColorTable(table);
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
            const auto best = std::max_element(votes.begin(), votes.end()) - votes.begin();
            image.setPixel(px, py, uint(best));
        }
    }
    return image;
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

bool writeIco(const QString& path, const QVector<QImage>& images)
{
    QByteArray out;
    putLe16(out, 0);
    putLe16(out, 1); // icon
    putLe16(out, unsigned(images.size()));
    QVector<QByteArray> bitmaps;
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const QImage& image : images) {
        bitmaps.append(iconBitmap(image));
        out.append(char(image.width()));
        out.append(char(image.height()));
        out.append(char(InkCount));
        out.append(char(0));
        putLe16(out, 1);
        putLe16(out, 4);
        putLe32(out, uint32_t(bitmaps.last().size()));
        putLe32(out, offset);
        offset += uint32_t(bitmaps.last().size());
    }
    for (const QByteArray& b : bitmaps)
        out.append(b);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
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

    const QImage icon32 = drawIcon(32, {0.16, 0.25, 0.40, 0.46, 1.0});
    const QImage icon16 = drawIcon(16, {0.14, 0.28, 0.40, 0.46, 1.0});

    bool ok = writePlaceholder(out.filePath(QStringLiteral("placeholder.jpg")),
                               drawPlaceholder(families.first()));
    ok = writePng(out.filePath(QStringLiteral("icon-32.png")), icon32) && ok;
    ok = writePng(out.filePath(QStringLiteral("icon-16.png")), icon16) && ok;
    ok = writeIco(out.filePath(QStringLiteral("sleevium.ico")), {icon32, icon16}) && ok;
    return ok ? 0 : 1;
}
