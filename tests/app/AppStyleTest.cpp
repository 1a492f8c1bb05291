// SPDX-License-Identifier: GPL-3.0-or-later
// The program's style against the desktop style it stands in for: the same look, the
// overflow arrow read from the same files.

#include "app/AppStyle.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

using namespace sleevium;

namespace {

void expectSameIcon(const QIcon& actual, const QIcon& expected)
{
    ASSERT_FALSE(expected.isNull());
    ASSERT_EQ(actual.availableSizes(), expected.availableSizes());
    for (const QSize& size : expected.availableSizes())
        EXPECT_EQ(actual.pixmap(size).toImage(), expected.pixmap(size).toImage()) << size.width();
}

} // namespace

TEST(AppStyleTest, OverflowArrowIsTheDesktopStylesOwnInBothDirections)
{
    AppStyle style(QStyleFactory::create(QApplication::style()->name()));
    const std::unique_ptr<QStyle> desktop(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_TRUE(desktop);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        expectSameIcon(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option),
                       desktop->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option));
    }
    expectSameIcon(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton),
                   desktop->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
}

TEST(AppStyleTest, EverythingElseIsTheDesktopStyle)
{
    AppStyle style(QStyleFactory::create(QApplication::style()->name()));
    const std::unique_ptr<QStyle> desktop(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_TRUE(desktop);
    EXPECT_EQ(style.standardPalette(), desktop->standardPalette());
    for (const QStyle::PixelMetric metric : {QStyle::PM_ButtonMargin, QStyle::PM_DefaultFrameWidth,
                                             QStyle::PM_MenuBarHMargin, QStyle::PM_SmallIconSize})
        EXPECT_EQ(style.pixelMetric(metric), desktop->pixelMetric(metric)) << metric;
    expectSameIcon(style.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton),
                   desktop->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
}

TEST(AppStyleTest, InstalledOverTheStyleInUseWhicheverItIs)
{
    const QString before = QApplication::style()->name();
    for (const QString& name : {QStringLiteral("windows"), QStringLiteral("fusion")}) {
        QApplication::setStyle(name);
        AppStyle::install();
        const auto* installed = dynamic_cast<AppStyle*>(QApplication::style());
        ASSERT_NE(installed, nullptr) << qPrintable(name);
        EXPECT_EQ(installed->baseStyle()->name(), name);
        AppStyle::install();
        EXPECT_EQ(QApplication::style(), installed) << "installed once";
    }
    QApplication::setStyle(before);
}

TEST(AppStyleTest, PngFilesMakeOneIconSizeEach)
{
    const QIcon icon = iconFromPngFiles(
        {QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-16.png"),
         QStringLiteral(":/no/such/file.png")});
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 10)});
}
