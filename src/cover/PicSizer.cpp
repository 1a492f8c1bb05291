// SPDX-License-Identifier: GPL-3.0-or-later
#include "cover/PicSizer.h"

#include "model/Units.h"

namespace sleevium {

namespace {

constexpr double kInitialWidthCm = cmFromTwips(375);
constexpr double kInitialHeightCm = cmFromTwips(255);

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
    return cmFromDots(m_naturalSize.width(), logicalDpiX());
}

double PicSizer::heightCm() const
{
    if (!m_hasPicture)
        return kInitialHeightCm;
    return cmFromDots(m_naturalSize.height(), logicalDpiY());
}

} // namespace sleevium
