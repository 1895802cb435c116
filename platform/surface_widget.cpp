#include "platform/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace slidora {

SurfaceWidget::SurfaceWidget(QSize size, QWidget* parent) : QWidget(parent), shown_(size, QImage::Format_RGB32) {
    shown_.fill(Qt::black);
    setFixedSize(size);
    // We paint every pixel ourselves; no background erase, so no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void SurfaceWidget::present(const QImage& frame) {
    // Shares the pixels until the back surface is drawn on again, which then copies them: the
    // flip of a frame costs one copy.
    shown_ = frame;
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), shown_, event->rect());
}

void SurfaceWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShown_) return;
    firstShown_ = true;
    if (onFirstShown) onFirstShown();
}

}  // namespace slidora
