// SPDX-License-Identifier: GPL-3.0-or-later
#include "cover/CoverPreview.h"

#include "model/Units.h"

#include "cover/PictureSelection.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sleevium {

namespace {

// Far beyond any screen, and still a safe int after the conversion.
constexpr double kMaxCm = 10000;
// A cached copy larger than this (a preview many screens wide) is not worth its memory.
constexpr double kMaxCachedPixels = 4096.0 * 4096.0;

// Pixels from centimetres on one axis; edges are rounded, so neighbouring cm values meet.
// A stored size can be anything a settings file holds, infinity included.
int toPixels(double cm, int dpi)
{
    if (!std::isfinite(cm))
        cm = cm > 0 ? kMaxCm : -kMaxCm;
    cm = std::clamp(cm, -kMaxCm, kMaxCm);
    return static_cast<int>(std::lround(dotsFromCm(cm, dpi)));
}

// A picture a screen reader can press: the press clicks the preview, which opens the
// picture choice. Deferred, because the choice runs a modal dialog, and the screen reader's
// request must be answered before that.
class AccessiblePreview : public QAccessibleWidget {
public:
    explicit AccessiblePreview(CoverPreview* preview)
        : QAccessibleWidget(preview, QAccessible::Graphic)
    {
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // A screen reader can reach the preview past an open dialog, which a click cannot.
        auto* preview = static_cast<CoverPreview*>(widget());
        QMetaObject::invokeMethod(
            preview,
            [preview] {
                if (!QApplication::activeModalWidget())
                    preview->click();
            },
            Qt::QueuedConnection);
    }
};

QAccessibleInterface* previewAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(CoverPreview::staticMetaObject.className()))
        return nullptr;
    return new AccessiblePreview(static_cast<CoverPreview*>(object));
}

bool acceptsDrop(QDropEvent* event)
{
    return (event->possibleActions() & Qt::CopyAction) && event->mimeData() &&
           singleDroppedFile(*event->mimeData());
}

} // namespace

CoverPreview::CoverPreview(QWidget* parent)
    : QWidget(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(previewAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setAcceptDrops(true);
    applyGeometry();
}

void CoverPreview::click() { emit clicked(); }

void CoverPreview::setWidthCm(float width)
{
    m_widthCm = width;
    applyGeometry();
}

void CoverPreview::setHeightCm(float height)
{
    m_heightCm = height;
    applyGeometry();
}

void CoverPreview::setOriginCm(QPointF topLeftCm)
{
    m_originCm = topLeftCm;
    applyGeometry();
}

void CoverPreview::setPicture(const Picture& picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    update();
}

void CoverPreview::applyGeometry()
{
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    const int left = toPixels(m_originCm.x(), dpiX);
    const int top = toPixels(m_originCm.y(), dpiY);
    const int width = m_widthCm > 0 ? toPixels(m_originCm.x() + m_widthCm, dpiX) - left : 0;
    const int height = m_heightCm > 0 ? toPixels(m_originCm.y() + m_heightCm, dpiY) - top : 0;
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

const QPixmap& CoverPreview::scaledPicture()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_scaledKey == m_picture.cacheKey() && m_scaled.size() == pixels)
        return m_scaled;
    // Scaled from the picture's small decoded copy, never from the full image.
    m_scaled = QPixmap::fromImage(
        m_picture.previewImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_scaled.setDevicePixelRatio(ratio);
    m_scaledKey = m_picture.cacheKey();
    return m_scaled;
}

void CoverPreview::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    // What is transparent in the picture shows the paper it is printed on.
    if (m_picture.previewImage().hasAlphaChannel())
        painter.fillRect(rect(), Qt::white);
    const QSizeF pixels = QSizeF(size()) * devicePixelRatioF();
    if (pixels.width() * pixels.height() > kMaxCachedPixels) {
        // Far larger than any screen: draw only what is exposed instead of caching it all.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture.previewImage());
        return;
    }
    painter.drawPixmap(0, 0, scaledPicture());
}

void CoverPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CoverPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CoverPreview::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CoverPreview::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CoverPreview::dropEvent(QDropEvent* event)
{
    if (!acceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QString path = *singleDroppedFile(*event->mimeData());
    QMetaObject::invokeMethod(
        this, [this, path] { emit fileDropped(path); }, Qt::QueuedConnection);
}

} // namespace sleevium
