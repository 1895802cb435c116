#include "platform/whole_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QPaintDevice>
#include <QPainter>

namespace slidora {

int largestWholeZoom(QSize available, QSize content, QSize overhead, int most) {
    if (content.isEmpty()) return 1;
    const int across = (available.width() - overhead.width()) / content.width();
    const int down = (available.height() - overhead.height()) / content.height();
    return std::clamp(std::min(across, down), 1, std::max(most, 1));
}

void scaleWhole(const QImage& from, int n, QImage& to) {
    n = std::max(n, 1);
    const QImage source = from.depth() == 32 ? from : from.convertToFormat(QImage::Format_RGB32);
    const QSize size = source.size() * n;
    if (to.size() != size || to.format() != source.format()) {
        const qreal ratio = to.isNull() ? 1.0 : to.devicePixelRatio();
        to = QImage(size, source.format());
        to.setDevicePixelRatio(ratio);
    }
    if (size.isEmpty()) return;
    // Each source row is widened once, then the widened row is copied n - 1 times below itself.
    const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * sizeof(std::uint32_t);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* first = reinterpret_cast<std::uint32_t*>(to.scanLine(y * n));
        std::uint32_t* out = first;
        for (int x = 0; x < source.width(); ++x) {
            const std::uint32_t pixel = in[x];
            for (int k = 0; k < n; ++k) *out++ = pixel;
        }
        for (int k = 1; k < n; ++k) std::memcpy(to.scanLine(y * n + k), first, rowBytes);
    }
}

qreal deviceRatio(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

void drawDevicePixels(QPainter& painter, const QImage& pixels, QPoint deviceTopLeft) {
    const qreal ratio = deviceRatio(painter);
    painter.save();
    // A picture that carries the device's ratio is drawn one to one; no smoothing either way.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(deviceTopLeft.x() / ratio, deviceTopLeft.y() / ratio), pixels);
    painter.restore();
}

void drawWholeZoomed(QPainter& painter, const QImage& picture, int n, QPoint deviceTopLeft) {
    QImage scaled;
    scaleWhole(picture, n, scaled);
    scaled.setDevicePixelRatio(deviceRatio(painter));
    drawDevicePixels(painter, scaled, deviceTopLeft);
}

QSize logicalSizeFor(QSize devicePixels, qreal ratio) {
    const auto up = [ratio](int pixels) { return static_cast<int>(std::ceil(pixels / ratio - 1e-9)); };
    return {up(devicePixels.width()), up(devicePixels.height())};
}

}  // namespace slidora
