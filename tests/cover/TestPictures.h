#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSize>
#include <QString>

namespace sleevium::test {

// A picture in four coloured quadrants, so stretching and orientation can be seen.
inline QImage quadrantImage(QSize size, QColor topLeft = Qt::red, QColor topRight = Qt::green,
                            QColor bottomLeft = Qt::blue, QColor bottomRight = Qt::yellow)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width();
    const int h = size.height();
    painter.fillRect(0, 0, w / 2, h / 2, topLeft);
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, topRight);
    painter.fillRect(0, h / 2, w / 2, h - h / 2, bottomLeft);
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, bottomRight);
    return image;
}

// Writes the image as a file of the given format; the path, or empty on failure.
inline QString writePicture(const QDir& dir, const QString& name, const QImage& image,
                            const char* format)
{
    const QString path = dir.filePath(name);
    QImageWriter writer(path, format);
    return writer.write(image) ? path : QString();
}

inline QString writeBytes(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace sleevium::test
