#include "PicSizer.h"

namespace sleevium {

namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kTwipsPerCm = 1440 / kCmPerInch;
constexpr double kInitialWidthCm = 375 / kTwipsPerCm;
constexpr double kInitialHeightCm = 255 / kTwipsPerCm;

} // namespace

PicSizer::PicSizer(QWidget* parent)
    : QWidget(parent)
{
    QWidget::setVisible(false);
}

void PicSizer::setVisible(bool) { QWidget::setVisible(false); }

void PicSizer::setPicture(const Picture& picture)
{
    // A null picture measures 0 x 0, which matches no proportions.
    naturalSize_ = picture.naturalSize();
    if (!naturalSize_.isValid())
        naturalSize_ = QSize(0, 0);
    hasPicture_ = true;
}

double PicSizer::widthCm() const
{
    if (!hasPicture_)
        return kInitialWidthCm;
    return naturalSize_.width() * kCmPerInch / logicalDpiX();
}

double PicSizer::heightCm() const
{
    if (!hasPicture_)
        return kInitialHeightCm;
    return naturalSize_.height() * kCmPerInch / logicalDpiY();
}

} // namespace sleevium
