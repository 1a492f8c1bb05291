// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppStyle.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace sleevium {

namespace {

// Reads the files given, all PNG, without asking any other reader; unreadable ones are left out.
QList<QImage> pngImages(const QStringList& files)
{
    QList<QImage> images;
    for (const QString& file : files) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull())
            images << std::move(image);
    }
    return images;
}

// An icon of PNG files read at its first use. The menu bar makes its overflow arrow at once
// and shows it only when its menus do not fit, which in the program's window they always do:
// so the window reads no picture file while it starts.
class PngFilesIconEngine : public QIconEngine {
public:
    explicit PngFilesIconEngine(QStringList files)
        : m_files(std::move(files))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("PngFilesIconEngine"); }
    QIconEngine* clone() const override { return new PngFilesIconEngine(m_files); }

private:
    const QIcon& icon()
    {
        if (!m_read) {
            m_read = true;
            m_icon = iconFromPngFiles(m_files);
        }
        return m_icon;
    }

    const QStringList m_files;
    bool m_read = false;
    QIcon m_icon;
};

} // namespace

AppStyle::AppStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void AppStyle::install()
{
    QStyle* current = QApplication::style();
    if (dynamic_cast<AppStyle*>(current))
        return;
    if (QStyle* base = QStyleFactory::create(current->name()))
        QApplication::setStyle(new AppStyle(base));
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                             const QWidget* widget) const
{
    // Qt's own styles take this arrow from the common style's files; others draw their own.
    const QString base = baseStyle()->name();
    if (icon != SP_ToolBarHorizontalExtensionButton ||
        (base != QLatin1String("fusion") && base != QLatin1String("windows")))
        return QProxyStyle::standardIcon(icon, option, widget);
    // The files and sizes the common style uses, so the icon is the same.
    const bool rightToLeft =
        (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    const auto file = [rightToLeft](int side) {
        return QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1%2.png")
            .arg(rightToLeft ? QStringLiteral("rtl-") : QString())
            .arg(side);
    };
    const QStringList files{file(8), file(16), file(32)};
    // Qt's own resources: there unless Qt was built without them.
    if (!QFile::exists(files.first()))
        return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new PngFilesIconEngine(files));
}

QIcon iconOf(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon iconFromPngFiles(const QStringList& files) { return iconOf(pngImages(files)); }

} // namespace sleevium
