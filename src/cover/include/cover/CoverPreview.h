// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Picture.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

namespace sleevium {

// A cover's preview: its picture stretched over the whole rectangle, at half the cover's
// size, and over white where the picture is transparent, as on the printed paper. Width and
// height are kept in centimetres exactly as set, because printing reads them back; only the
// on-screen geometry is rounded to pixels (1 cm = logical DPI / 2.54).
//
// A width or height of zero or less gives the widget no pixels in that direction: nothing
// is drawn and nothing can be clicked, while widthCm()/heightCm() still return the value
// as set (so a negative size reads back negative).
//
// Screen readers see it as a picture with a press action, which clicks it. A drag that
// carries exactly one local file is accepted (see singleDroppedFile); others are refused.
class CoverPreview : public QWidget {
    Q_OBJECT

public:
    explicit CoverPreview(QWidget* parent = nullptr);

    float widthCm() const { return m_widthCm; }
    float heightCm() const { return m_heightCm; }
    void setWidthCm(float width);
    void setHeightCm(float height);
    // Top-left corner in the parent's coordinates, in centimetres.
    void setOriginCm(QPointF topLeftCm);

    const Picture& picture() const { return m_picture; }
    void setPicture(const Picture& picture);

    // Clicks the preview as the mouse does.
    void click();

signals:
    // A left click on the preview (press and release on it), or click().
    void clicked();
    // A file was dropped on the preview; sent once the drop itself is over, so that the
    // file manager is not kept waiting while the picture loads.
    void fileDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyGeometry();
    const QPixmap& scaledPicture();

    float m_widthCm = 0;
    float m_heightCm = 0;
    QPointF m_originCm;
    Picture m_picture;
    bool m_pressed = false;

    // The picture scaled to the widget's device pixels; redone only when either changes.
    QPixmap m_scaled;
    qint64 m_scaledKey = 0;
};

} // namespace sleevium
