#include "platform/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/whole_zoom.h"

namespace slidora {

namespace {
// How long the pointer stays after it last moved, while hiding is on.
constexpr int kPointerStillMs = 2000;
}  // namespace

SurfaceWidget::SurfaceWidget(QSize size, QWidget* parent)
    : QWidget(parent), frameSize_(size), shown_(size, QImage::Format_RGB32) {
    shown_.fill(Qt::black);
    setFixedSize(size);
    // We paint every pixel ourselves; no background erase, so no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    pointerTimer_.setSingleShot(true);
    pointerTimer_.setInterval(kPointerStillMs);
    connect(&pointerTimer_, &QTimer::timeout, this, [this] {
        pointerHidden_ = true;
        setCursor(Qt::BlankCursor);
    });
}

void SurfaceWidget::present(const QImage& frame) {
    // Only what changed is zoomed and painted again: a slide step moves a figure and a counter,
    // and at 4 x a whole frame would be twenty megabytes for the display to take each time.
    const QRegion changed = changedParts(shown_, frame);
    // Shares the pixels until the back surface is drawn on again, which then copies them: the
    // flip of a frame costs one copy.
    shown_ = frame;
    if (changed.isEmpty()) return;
    toScale_ += changed;
    const qreal ratio = devicePixelRatioF();
    const QPoint at = frameOrigin(ratio);
    QRegion area;
    for (const QRect& part : changed) {
        const QRectF device(at + part.topLeft() * zoom_, part.size() * zoom_);
        area += QRectF(device.topLeft() / ratio, device.size() / ratio).toAlignedRect();
    }
    update(area);
}

QPoint SurfaceWidget::frameOrigin(qreal ratio) const {
    const QSize device(qRound(width() * ratio), qRound(height() * ratio));
    const QSize frame = frameSize_ * zoom_;
    return {(device.width() - frame.width()) / 2, (device.height() - frame.height()) / 2};
}

void SurfaceWidget::setZoom(int n, bool fixed) {
    zoom_ = std::max(n, 1);
    scaledStale_ = true;
    if (fixed) {
        setFixedSize(logicalSizeFor(frameSize_ * zoom_, devicePixelRatioF()));
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    update();
}

void SurfaceWidget::setHidePointerWhenStill(bool hide) {
    hidePointer_ = hide;
    setMouseTracking(hide);
    showPointer();
}

void SurfaceWidget::showPointer() {
    if (pointerHidden_) unsetCursor();
    pointerHidden_ = false;
    if (hidePointer_)
        pointerTimer_.start();
    else
        pointerTimer_.stop();
}

std::optional<QPoint> SurfaceWidget::framePixelAt(QPointF widgetPoint) const {
    const qreal ratio = devicePixelRatioF();
    const QPointF device = widgetPoint * ratio - QPointF(frameOrigin(ratio));
    if (device.x() < 0 || device.y() < 0) return std::nullopt;
    const QPoint pixel(static_cast<int>(device.x()) / zoom_, static_cast<int>(device.y()) / zoom_);
    if (pixel.x() >= frameSize_.width() || pixel.y() >= frameSize_.height()) return std::nullopt;
    return pixel;
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onFrameClicked)
        if (const auto pixel = framePixelAt(event->position())) onFrameClicked(*pixel);
    QWidget::mousePressEvent(event);
}

void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
    showPointer();
    QWidget::mouseMoveEvent(event);
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ratio = deviceRatio(painter);
    // At one to one the frame is drawn as it is; otherwise its zoomed copy, kept up to date part by part.
    const bool plain = zoom_ == 1 && ratio == 1.0;
    if (!plain) {
        if (scaledStale_ || scaled_.devicePixelRatio() != ratio || scaled_.size() != frameSize_ * zoom_) {
            scaleWhole(shown_, zoom_, scaled_);
            scaled_.setDevicePixelRatio(ratio);  // never shared, so this copies nothing
            scaledStale_ = false;
        } else {
            for (const QRect& part : toScale_) scaleWholePart(shown_, zoom_, scaled_, part);
        }
    }
    toScale_ = QRegion();
    const QImage& pixels = plain ? shown_ : scaled_;

    // The frame centred in the widget's device pixels, black around it.
    const QSize device(qRound(width() * ratio), qRound(height() * ratio));
    const QSize frame = frameSize_ * zoom_;
    const QPoint at = frameOrigin(ratio);
    const QRect inside(at, frame);
    const auto logical = [ratio](const QRect& r) {
        return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio);
    };
    for (const QRect& strip : {QRect(0, 0, device.width(), inside.top()),
                               QRect(0, inside.bottom() + 1, device.width(), device.height() - inside.bottom() - 1),
                               QRect(0, inside.top(), inside.left(), frame.height()),
                               QRect(inside.right() + 1, inside.top(), device.width() - inside.right() - 1, frame.height())})
        if (strip.width() > 0 && strip.height() > 0) painter.fillRect(logical(strip), Qt::black);
    drawDevicePixels(painter, pixels, at);
}

void SurfaceWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShown_) return;
    firstShown_ = true;
    if (onFirstShown) onFirstShown();
}

}  // namespace slidora
