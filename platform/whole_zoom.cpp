/*
 * Shows pictures at whole multiples, each source pixel becoming an n x n block of device pixels.
 * One part chooses a zoom and keeps windows on the screen; the other finds which parts of two
 * frames differ and widens just those into a zoomed copy. scaleWholePart builds on a copy that
 * scaleWhole made earlier at the same zoom, and makes it anew when size or format does not match.
 * Device and logical pixels are kept apart, with the pixel ratio converting between them.
 */
#include "platform/whole_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace slidora {

int largestWholeZoom(QSize available, QSize content, QSize overhead, int most) {
    // Also keeps the divisions below from dividing by zero.
    if (content.isEmpty()) return 1;
    const int across = (available.width() - overhead.width()) / content.width();
    const int down = (available.height() - overhead.height()) / content.height();
    // With 1920 x 1080 available, 12 x 42 overhead and 640 x 400 content, both directions give 2.
    // The answer is at least 1 even when nothing fits.
    return std::clamp(std::min(across, down), 1, std::max(most, 1));
}

int fittingZoom(QSize available, int chosen, const std::function<QSize(int)>& windowAt, int most) {
    // A chosen zoom is only an upper limit; zero or less asks for the largest. Zoom 1 is returned
    // untested, so it may not fit.
    for (int n = chosen > 0 ? std::min(chosen, most) : most; n > 1; --n) {
        const QSize size = windowAt(n);
        if (size.width() <= available.width() && size.height() <= available.height()) return n;
    }
    return 1;
}

int fittingZoom(const QWidget& window, int chosen, const std::function<QSize(int)>& windowAt, int most) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return 1;
    // The screen's area is turned into device pixels, so windowAt must answer in device pixels
    // too.
    return fittingZoom(devicePixelsOf(window, screen->availableGeometry().size()), chosen, windowAt, most);
}

QMargins windowFrame(const QWidget& window) {
    // A title bar and thin borders until the window manager has told its own.
    constexpr QMargins kLikelyFrame(6, 36, 6, 6);
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // No window handle and margins of all zeros both count as not known yet.
    return frame.isNull() ? kLikelyFrame : frame;
}

QSize devicePixelsOf(const QWidget& window, QSize logical) {
    const qreal ratio = window.screen() ? window.screen()->devicePixelRatio() : 1.0;
    // The small subtraction absorbs rounding noise: 100 x 1.1 comes out just above 110, and ceil
    // alone would make it 111.
    return {static_cast<int>(std::ceil(logical.width() * ratio - 1e-9)),
            static_cast<int>(std::ceil(logical.height() * ratio - 1e-9))};
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr || !window.isVisible()) return;
    const QRect area = screen->availableGeometry();
    const QRect outer = window.frameGeometry();
    QPoint at = outer.topLeft();
    // On an area 1920 wide, a window 800 wide at x 1500 moves to 1120. max is applied last, so a
    // window too large for the area keeps its left and top edges visible.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (at != outer.topLeft()) window.move(at);
}

namespace {

// Each source row of the part is widened once, then the widened row is copied n - 1 times below it.
void widen(const QImage& source, int n, QImage& to, const QRect& part) {
    // part must lie inside source, and to must be n times its size with 32-bit pixels. With n = 3,
    // source row 2 fills rows 6, 7 and 8.
    const std::size_t rowBytes = static_cast<std::size_t>(part.width()) * n * sizeof(std::uint32_t);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y)) + part.left();
        auto* first = reinterpret_cast<std::uint32_t*>(to.scanLine(y * n)) + part.left() * n;
        std::uint32_t* out = first;
        for (int x = 0; x < part.width(); ++x) {
            const std::uint32_t pixel = in[x];
            for (int k = 0; k < n; ++k) *out++ = pixel;
        }
        for (int k = 1; k < n; ++k)
            std::memcpy(reinterpret_cast<std::uint32_t*>(to.scanLine(y * n + k)) + part.left() * n, first, rowBytes);
    }
}

QImage thirtyTwoBits(const QImage& image) {
    return image.depth() == 32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void scaleWhole(const QImage& from, int n, QImage& to) {
    n = std::max(n, 1);
    const QImage source = thirtyTwoBits(from);
    const QSize size = source.size() * n;
    // A fitting target is reused with its pixels overwritten; a new one takes over the old pixel
    // ratio.
    if (to.size() != size || to.format() != source.format()) {
        const qreal ratio = to.isNull() ? 1.0 : to.devicePixelRatio();
        to = QImage(size, source.format());
        to.setDevicePixelRatio(ratio);
    }
    if (!size.isEmpty()) widen(source, n, to, source.rect());
}

void scaleWholePart(const QImage& from, int n, QImage& to, const QRect& part) {
    n = std::max(n, 1);
    const QImage source = thirtyTwoBits(from);
    if (to.size() != source.size() * n || to.format() != source.format()) return scaleWhole(from, n, to);
    // part is in source pixels and is clipped, as widen checks no bounds.
    const QRect inside = part & source.rect();
    if (!inside.isEmpty()) widen(source, n, to, inside);
}

QRegion changedParts(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return QRegion(after.rect());
    // Bands of a few rows: a moving figure and a counter far from it stay two small parts.
    constexpr int kBand = 16;
    QRegion changed;
    const int width = after.width();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int top = 0; top < after.height(); top += kBand) {
        const int bottom = std::min(top + kBand, after.height());
        // One bounding box per band: changes at columns 5 to 9 in row 20 and 7 to 30 in row 25
        // give columns 5 to 30, rows 20 to 25.
        int left = width, right = -1, first = -1, last = -1;
        for (int y = top; y < bottom; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(before.constScanLine(y));
            const auto* b = reinterpret_cast<const std::uint32_t*>(after.constScanLine(y));
            if (a == b || std::memcmp(a, b, rowBytes) == 0) continue;
            // The rows are known to differ, so both searches stop inside the row without a bounds
            // check.
            int l = 0, r = width - 1;
            while (a[l] == b[l]) ++l;
            while (a[r] == b[r]) --r;
            left = std::min(left, l);
            right = std::max(right, r);
            if (first < 0) first = y;
            last = y;
        }
        if (first >= 0) changed += QRect(QPoint(left, first), QPoint(right, last));
    }
    return changed;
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
    // The painter works in logical units, so dividing by the ratio lands the corner on the device
    // pixel asked for.
    painter.drawImage(QPointF(deviceTopLeft.x() / ratio, deviceTopLeft.y() / ratio), pixels);
    painter.restore();
}

QSize logicalSizeFor(QSize devicePixels, qreal ratio) {
    // Rounds up so the widget is not too small: 1000 device pixels at ratio 1.5 need 667 logical
    // ones.
    const auto up = [ratio](int pixels) { return static_cast<int>(std::ceil(pixels / ratio - 1e-9)); };
    return {up(devicePixels.width()), up(devicePixels.height())};
}

}  // namespace slidora
