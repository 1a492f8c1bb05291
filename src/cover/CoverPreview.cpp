#include "CoverPreview.h"

#include "PictureSelection.h"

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

constexpr double kCmPerInch = 2.54;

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
    return static_cast<int>(std::lround(cm * dpi / kCmPerInch));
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
    widthCm_ = width;
    applyGeometry();
}

void CoverPreview::setHeightCm(float height)
{
    heightCm_ = height;
    applyGeometry();
}

void CoverPreview::setOriginCm(QPointF topLeftCm)
{
    originCm_ = topLeftCm;
    applyGeometry();
}

void CoverPreview::setPicture(const Picture& picture)
{
    picture_ = picture;
    scaled_ = QPixmap();
    update();
}

void CoverPreview::applyGeometry()
{
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    const int left = toPixels(originCm_.x(), dpiX);
    const int top = toPixels(originCm_.y(), dpiY);
    const int width = widthCm_ > 0 ? toPixels(originCm_.x() + widthCm_, dpiX) - left : 0;
    const int height = heightCm_ > 0 ? toPixels(originCm_.y() + heightCm_, dpiY) - top : 0;
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

const QPixmap& CoverPreview::scaledPicture()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (scaledKey_ != picture_.cacheKey() || scaled_.size() != pixels) {
        // Scaled from the picture's small decoded copy, never from the full image.
        scaled_ = QPixmap::fromImage(picture_.previewImage().scaled(pixels, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
        scaledKey_ = picture_.cacheKey();
    }
    return scaled_;
}

void CoverPreview::paintEvent(QPaintEvent*)
{
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    const QSizeF pixels = QSizeF(size()) * devicePixelRatioF();
    if (pixels.width() * pixels.height() > kMaxCachedPixels) {
        // Far larger than any screen: draw only what is exposed instead of caching it all.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_.previewImage());
        return;
    }
    painter.drawPixmap(0, 0, scaledPicture());
}

void CoverPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CoverPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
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
