// SPDX-License-Identifier: GPL-3.0-or-later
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
    m_naturalSize = picture.naturalSize();
    if (!m_naturalSize.isValid())
        m_naturalSize = QSize(0, 0);
    m_hasPicture = true;
}

double PicSizer::widthCm() const
{
    if (!m_hasPicture)
        return kInitialWidthCm;
    return units::cmFromDots(m_naturalSize.width(), logicalDpiX());
}

double PicSizer::heightCm() const
{
    if (!m_hasPicture)
        return kInitialHeightCm;
    return units::cmFromDots(m_naturalSize.height(), logicalDpiY());
}

} // namespace sleevium
