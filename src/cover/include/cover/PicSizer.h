// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Picture.h"

#include <QSize>
#include <QWidget>

namespace sleevium {

// The hidden sizing box: after a picture is put into it, its width and height in
// centimetres follow the picture's natural (upright) size at the logical DPI, so their
// ratio is the picture's. It keeps only that size, no copy of the picture, and never
// shows, whatever it is asked.
class PicSizer : public QWidget {
    Q_OBJECT

public:
    explicit PicSizer(QWidget* parent = nullptr);

    void setPicture(const Picture& picture);

    // Before the first picture: the box's own size of 375 x 255 twips.
    double widthCm() const;
    double heightCm() const;

    void setVisible(bool visible) override;

private:
    QSize m_naturalSize;
    bool m_hasPicture = false;
};

} // namespace sleevium
