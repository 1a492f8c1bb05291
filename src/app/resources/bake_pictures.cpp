// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes, when the program is built, the pictures its window shows at start-up, with the
// program's own decoding: the placeholder's preview for the usual screen and the window icon's
// images. Writes them as a C++ source of pixel arrays (see BakedPictures.h).
// Usage: sleevium_bake_pictures RESOURCE_FOLDER OUTPUT_FILE

#include "app/WindowPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

namespace {

QByteArray pixelArray(const QByteArray& name, const QImage& image)
{
    QByteArray text = "alignas(16) const unsigned char " + name + "[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            text += (x % 24 == 0 ? "\n    " : " ") + QByteArray::number(line[x]) + ',';
    }
    return text + "\n};\n";
}

QByteArray bakedImage(const QByteArray& pixelsName, const QImage& image)
{
    return "{" + QByteArray::number(image.width()) + ", " + QByteArray::number(image.height()) +
           ", " + QByteArray::number(image.bytesPerLine()) + ", " +
           QByteArray::number(int(image.format())) + ", " + pixelsName + "}";
}

int fail(const QString& what)
{
    std::fprintf(stderr, "sleevium_bake_pictures: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: sleevium_bake_pictures RESOURCE_FOLDER OUTPUT_FILE"));
    const QDir resources(QString::fromLocal8Bit(argv[1]));

    QFile placeholderFile(resources.filePath(QStringLiteral("placeholder.jpg")));
    if (!placeholderFile.open(QIODevice::ReadOnly))
        return fail(placeholderFile.fileName() + QStringLiteral(": ") +
                    placeholderFile.errorString());
    const int usualSide = sleevium::previewSidePixels(sleevium::kUsualLogicalDpi, 1.0);
    const sleevium::Picture placeholder = sleevium::Picture::fromEncoded(
        placeholderFile.readAll(), sleevium::placeholderDecodeHints(usualSide));
    if (placeholder.isNull())
        return fail(placeholderFile.fileName() + QStringLiteral(": not readable"));

    QByteArray arrays = pixelArray("placeholderPixels", placeholder.previewImage());
    QByteArray icons;
    int count = 0;
    for (const int side : sleevium::kWindowIconSides) {
        QImageReader reader(resources.filePath(QStringLiteral("icon-%1.png").arg(side)), "png");
        // As 32-bit pixels: a palette image would need its colour table besides.
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (image.size() != QSize(side, side))
            return fail(reader.fileName() + QStringLiteral(": ") + reader.errorString());
        const QByteArray name = "icon" + QByteArray::number(side) + "Pixels";
        arrays += pixelArray(name, image);
        icons += "    " + bakedImage(name, image) + ",\n";
        ++count;
    }

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    out.write("// Made by sleevium_bake_pictures when the program is built.\n"
              "#include \"BakedPictures.h\"\n\n"
              "namespace sleevium::baked {\n\nnamespace {\n\n" +
              arrays + "\n} // namespace\n\n");
    out.write("const BakedImage placeholderPreview = " +
              bakedImage("placeholderPixels", placeholder.previewImage()) + ";\n");
    out.write("const int placeholderShownSide = " + QByteArray::number(usualSide) + ";\n");
    out.write("const int placeholderNaturalWidth = " +
              QByteArray::number(placeholder.naturalSize().width()) + ";\n");
    out.write("const int placeholderNaturalHeight = " +
              QByteArray::number(placeholder.naturalSize().height()) + ";\n\n");
    out.write("const BakedImage windowIcons[] = {\n" + icons + "};\n");
    out.write("const int windowIconCount = " + QByteArray::number(count) +
              ";\n\n} // namespace sleevium::baked\n");
    if (!out.commit())
        return fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    return 0;
}
