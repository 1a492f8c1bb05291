#include "cover/PicSizer.h"

#include "model/Units.h"

namespace sleevium {

namespace {

constexpr double kInitialWidthCm = units::cmFromTwips(375);
constexpr double kInitialHeightCm = units::cmFromTwips(255);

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
    return units::cmFromDots(naturalSize_.width(), logicalDpiX());
}

double PicSizer::heightCm() const
{
    if (!hasPicture_)
        return kInitialHeightCm;
    return units::cmFromDots(naturalSize_.height(), logicalDpiY());
}

} // namespace sleevium
