#pragma once

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace slidora {

// Whole-number zoom of pixel art: every pixel of a picture becomes an n x n block of device pixels,
// never a fractional size, whatever the desktop's scale, and drawn without smoothing.

// The largest n >= 1 for which n times `content` plus `overhead` (what the window adds around it:
// frame, title bar, menu bar) fits in `available`; all in device pixels. n is 1 when even that does
// not fit, and never more than `most`.
int largestWholeZoom(QSize available, QSize content, QSize overhead = {}, int most = 16);

// A window that shows pixel art at a whole zoom, fitted to its screen: the play window and the
// stage editor both take their zoom from here.
//
// The zoom for a window whose size at zoom n, frame and all, is windowAt(n) (device pixels): the
// largest n from `most` down that fits `available`, 1 when not even that does. A zoom chosen in
// the settings (`chosen` > 0) is the most the window takes: on a screen too small for it, the
// largest that fits, so that the title bar and the menu never end up off the screen.
int fittingZoom(QSize available, int chosen, const std::function<QSize(int)>& windowAt, int most = 16);
// The same on the available area of the window's own screen.
int fittingZoom(const QWidget& window, int chosen, const std::function<QSize(int)>& windowAt, int most = 16);

// What the window manager adds around `window` (title bar, borders), in logical pixels: what it
// has said for this window, and before that a likely frame, on the generous side so that the
// automatic zoom never picks a window that does not fit.
QMargins windowFrame(const QWidget& window);
// The device pixels of `logical` pixels at the ratio of the window's screen, rounded up.
QSize devicePixelsOf(const QWidget& window, QSize logical);
// A shown window that grew keeps on its screen, its top left corner above all.
void keepOnScreen(QWidget& window);

// `to` becomes `from` at n times its size, each pixel an n x n block. `to` is reused when it already
// has the size and format; its device pixel ratio is left as it is.
void scaleWhole(const QImage& from, int n, QImage& to);
// The same for one part of `from` only, into a `to` that scaleWhole made before.
void scaleWholePart(const QImage& from, int n, QImage& to, const QRect& part);

// The parts of `after` that differ from `before` (same size and format), as a few rectangles:
// bands of rows, each as wide as its changes. Everything when the two cannot be compared.
QRegion changedParts(const QImage& before, const QImage& after);

// Draws `pixels` one to one onto the device pixels of the painter's device, its top left corner at
// `deviceTopLeft` (device pixels from the painter's origin). For the one-to-one mapping `pixels`
// must carry the device's pixel ratio (see scaleWhole and deviceRatio).
void drawDevicePixels(QPainter& painter, const QImage& pixels, QPoint deviceTopLeft);

// The pixel ratio of the painter's device: what a picture drawn with drawDevicePixels must carry.
qreal deviceRatio(const QPainter& painter);

// Logical size of a widget that holds `devicePixels` whole at the given ratio (rounded up: at a
// fractional ratio the last logical pixel may reach past them).
QSize logicalSizeFor(QSize devicePixels, qreal ratio);

}  // namespace slidora
