// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QProxyStyle>

namespace sleevium {

// The desktop's own style, unchanged, except that the arrow of a toolbar or menu bar that
// overflows is read as the PNG it is (with Qt's own styles, which take it from files). Qt's common
// style adds those files by name, and a PNG read by name makes Qt load every image-format plugin
// (TIFF, WebP, MNG and their libraries) to ask each whether it reads PNG: the menu bar's arrow
// alone cost about 2.5 ms of start-up.
class AppStyle : public QProxyStyle {
public:
    explicit AppStyle(QStyle* base);

    // Replaces the application's style with this one over a new copy of it, so the style Qt
    // chose (the desktop's, or QT_STYLE_OVERRIDE's) stays the one in use.
    static void install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// An icon of one size for each image.
QIcon iconOf(const QList<QImage>& images);
// An icon of one size for each of those files.
QIcon iconFromPngFiles(const QStringList& files);

} // namespace sleevium
