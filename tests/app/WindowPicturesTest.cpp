// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the window shows at start-up come from the program's resources: the placeholder
// read at the size the screen needs, the icon in every size the resource folder has.

#include "app/WindowPictures.h"
#include "TestNames.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace sleevium;

TEST(WindowPicturesTest, ThePlaceholderIsReadAtTheSizeTheScreenNeedsAndPrintsWhole)
{
    const QDir resources(QStringLiteral(SLEEVIUM_RESOURCE_DIR));
    QFile file(resources.filePath(QStringLiteral("placeholder.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    for (const double ratio : {1.0, 2.0}) {
        const int shown = previewSidePixels(96, ratio);
        const Picture placeholder = placeholderPicture(shown);
        ASSERT_FALSE(placeholder.isNull());
        EXPECT_EQ(placeholder.encodedBytes(), bytes);
        EXPECT_EQ(placeholder.naturalSize(), QSize(1080, 1080)) << "printed from the whole picture";
        EXPECT_EQ(placeholder.previewImage().size(), QSize(2 * shown, 2 * shown)) << ratio;
        EXPECT_EQ(placeholder.fullImage().size(), QSize(1080, 1080));
    }
}

TEST(WindowPicturesTest, TheWindowIconIsTheIconFilesUpTo48Pixels)
{
    const QIcon icon = programIcon();
    const QDir resources(QStringLiteral(SLEEVIUM_RESOURCE_DIR));
    const QStringList files = {QStringLiteral("icon-16.png"), QStringLiteral("icon-22.png"),
                               QStringLiteral("icon-24.png"), QStringLiteral("icon-32.png"),
                               QStringLiteral("icon-48.png")};
    EXPECT_EQ(icon.availableSizes().size(), files.size());
    for (const QString& name : files) {
        QImageReader reader(resources.filePath(name));
        const QImage file = reader.read();
        ASSERT_FALSE(file.isNull()) << qPrintable(reader.errorString());
        constexpr QImage::Format kShown = QImage::Format_ARGB32_Premultiplied;
        EXPECT_EQ(icon.pixmap(file.size()).toImage().convertToFormat(kShown),
                  file.convertToFormat(kShown))
            << qPrintable(name);
    }
}
