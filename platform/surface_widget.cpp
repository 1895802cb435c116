#include "platform/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace slidora {

SurfaceWidget::SurfaceWidget(const QImage& backSurface, QWidget* parent) : QWidget(parent), back_(backSurface) {
    setFixedSize(back_.size());
    // We paint every pixel ourselves; no background erase, so no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void SurfaceWidget::showNow() { repaint(); }

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), back_, event->rect());
}

void SurfaceWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (OnFirstShow) OnFirstShow();
}

}  // namespace slidora
