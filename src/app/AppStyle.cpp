#include "app/AppStyle.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace sleevium {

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
    const QIcon arrow = iconFromPngFiles({file(8), file(16), file(32)});
    return arrow.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : arrow;
}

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

QIcon iconOf(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon iconFromPngFiles(const QStringList& files) { return iconOf(pngImages(files)); }

} // namespace sleevium
