/*
 * Composes patterns, rectangles and texts in an opaque 32-bit image and hands it to the presenter
 * callback. Texts go through a cache: glyphRun() finds or renders the pixels, paint() blends them,
 * and remember() copies what the surface then shows. Repeated drawing is skipped in two ways, by
 * last_ for a pattern drawn twice running and by traces_ for texts whose pixels are unchanged.
 * Code that changes pixels must therefore reset last_, while traces are checked against the image.
 * Traces are keyed by addresses of cached runs, so emptying the cache must empty them too.
 */
#include "platform/back_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

namespace slidora {

namespace {

// Texts change with every counter step; past this many distinct runs the cache starts afresh.
constexpr std::size_t kGlyphRunLimit = 512;

// Places where texts were drawn and are remembered; past this many the memory starts afresh.
constexpr std::size_t kTraceLimit = 1024;

// The width of a board tile and of the hero's patterns.
constexpr int kTileWidth = 20;

// A proportional Japanese Gothic face: the first one installed wins.
const QStringList& gothicFaces() {
    static const QStringList faces{
        QStringLiteral("IPAPGothic"),      QStringLiteral("IPAexGothic"),     QStringLiteral("Noto Sans CJK JP"),
        QStringLiteral("Noto Sans JP"),    QStringLiteral("TakaoPGothic"),    QStringLiteral("VL PGothic"),
        QStringLiteral("IPAGothic"),       QStringLiteral("Droid Sans Fallback"),
    };
    return faces;
}

// Source-over of a premultiplied pixel onto an opaque one.
inline QRgb over(QRgb dst, QRgb src) {
    const std::uint32_t a = qAlpha(src);
    if (a == 255) return src;
    if (a == 0) return dst;
    const std::uint32_t inv = 255 - a;
    auto channel = [inv](std::uint32_t s, std::uint32_t d) {
        // Divides by 255 with rounding, without a division. Half-transparent white (128 in each
        // channel) over white: t = 255 * 127 + 128 = 32513, (32513 + 127) >> 8 = 127, and 128 +
        // 127 gives 255 again.
        std::uint32_t t = d * inv + 128;
        return s + ((t + (t >> 8)) >> 8);
    };
    return qRgb(static_cast<int>(channel(qRed(src), qRed(dst))), static_cast<int>(channel(qGreen(src), qGreen(dst))),
                static_cast<int>(channel(qBlue(src), qBlue(dst))));
}

}  // namespace

BackSurface::BackSurface(PictureList pictures)
    : pictures_(std::move(pictures)), image_(kWidth, kHeight, QImage::Format_RGB32) {
    image_.fill(Qt::black);
}

// Adding 36, half the divisor, rounds to the nearest pixel: 10 points give 996 / 72 = 13, 11
// points give 1092 / 72 = 15.
int BackSurface::pixelHeight(int points) { return (points * 96 + 36) / 72; }

void BackSurface::fill(Rgb colour) {
    if (!ready_) return;
    last_ = {};
    traces_.clear();
    image_.fill(QColor::fromRgb(0xFF000000u | colour));
}

void BackSurface::fillRect(int x, int y, int width, int height, Rgb colour) {
    if (!ready_) return;
    const int x0 = std::max(x, 0), x1 = std::min(x + width, kWidth);
    const int y0 = std::max(y, 0), y1 = std::min(y + height, kHeight);
    // Nothing is drawn, so last_ may stay as it is.
    if (x0 >= x1 || y0 >= y1) return;
    last_ = {};
    // bits() detaches the image first, so a snapshot sharing its pixels keeps them. Rows of 32-bit
    // pixels have no padding, which lets row * kWidth find a row.
    auto* bits = reinterpret_cast<QRgb*>(image_.bits());
    const QRgb pixel = 0xFF000000u | colour;
    for (int row = y0; row < y1; ++row) std::fill(bits + row * kWidth + x0, bits + row * kWidth + x1, pixel);
}

void BackSurface::drawPattern(Picture picture, int n, int x, int y) {
    if (!ready_) return;
    const Pattern* p = pictures_.pattern(picture, n);
    if (!p) return;
    if (last_.pattern == p && last_.x == x && last_.y == y) return;
    last_ = {p, x, y};
    const int w = p->width, h = p->height;
    const int x0 = std::max(x, 0), x1 = std::min(x + w, kWidth);
    if (x0 >= x1 || y >= kHeight || y + h <= 0) return;
    auto* bits = reinterpret_cast<QRgb*>(image_.bits());
    const QRgb* src = p->rows.data();
    if (!p->keyed) {
        // Clipped in the pattern's own rows: at y = -5 a pattern 20 high copies rows 5 to 19 to
        // surface rows 0 to 14.
        const int top = std::max(0, -y), bottom = std::min(h, kHeight - y);
        if (x0 == x && x1 - x0 == kTileWidth) {
            // A whole board tile: fixed-size row copies the compiler turns into a few moves.
            for (int row = top; row < bottom; ++row)
                std::memcpy(bits + (y + row) * kWidth + x, src + row * w, kTileWidth * sizeof(QRgb));
            return;
        }
        for (int row = top; row < bottom; ++row)
            std::memcpy(bits + (y + row) * kWidth + x0, src + row * w + (x0 - x),
                        static_cast<std::size_t>(x1 - x0) * sizeof(QRgb));
        return;
    }
    // Copies just the listed runs, so the surface shows through between them; a - x turns the
    // clipped start back into a pattern column.
    for (const Pattern::Run& run : p->runs) {
        const int sy = y + run.y;
        if (sy < 0 || sy >= kHeight) continue;
        const int a = std::max(x + run.x, x0), b = std::min(x + run.x + run.length, x1);
        if (a >= b) continue;
        std::memcpy(bits + sy * kWidth + a, src + run.y * w + (a - x), static_cast<std::size_t>(b - a) * sizeof(QRgb));
    }
}

void BackSurface::setFont(Rgb colour, int points, unsigned style) {
    fontColour_ = colour;
    fontPoints_ = points;
    fontStyle_ = style;
}

BackSurface::GlyphRun BackSurface::renderGlyphRun(std::string_view utf8) const {
    QFont font;
    font.setFamilies(gothicFaces());
    font.setPixelSize(std::max(1, pixelHeight(fontPoints_)));
    font.setBold((fontStyle_ & fsBold) != 0);
    font.setItalic((fontStyle_ & fsItalic) != 0);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics metrics(font);
    // Room for italic slant and bold overhang beyond the advance.
    const int pad = metrics.height() / 2 + 2;
    QImage canvas(metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + 2 * pad,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(0xFF000000u | fontColour_));
        // drawText() takes the baseline, so adding the ascent puts the cell's top-left corner at
        // (pad, pad).
        painter.drawText(QPointF(pad, pad + metrics.ascent()), text);
    }
    // Crop to the glyphs so that drawing touches only the pixels they cover.
    int left = canvas.width(), right = -1, top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    GlyphRun run;
    run.advance = QFontMetricsF(font).horizontalAdvance(text);
    // The advance is already set, so blanks still have a width.
    if (right < 0) return run;  // nothing visible (blank text)
    run.pixels = canvas.copy(left, top, right - left + 1, bottom - top + 1);
    // With a pad of 10, ink starting in canvas column 8 gives dx = -2: it reaches two pixels left
    // of the drawing position.
    run.dx = left - pad;
    run.dy = top - pad;
    return run;
}

// The reference stays good while other runs are added, since unordered_map never moves its
// elements, but not past dropGlyphRuns(), which a later call may trigger.
const BackSurface::GlyphRun& BackSurface::glyphRun(std::string_view utf8) {
    std::string key(utf8);
    // The NUL keeps text and colour apart: otherwise "1" with colour 23 would match "12" with
    // colour 3.
    key += '\0';
    key += std::to_string(fontColour_) + ',' + std::to_string(fontPoints_) + ',' + std::to_string(fontStyle_);
    auto found = glyphRuns_.find(key);
    if (found != glyphRuns_.end()) return found->second;
    if (glyphRuns_.size() >= kGlyphRunLimit) dropGlyphRuns();
    return glyphRuns_.emplace(std::move(key), renderGlyphRun(utf8)).first->second;
}

void BackSurface::textOut(int x, int y, std::string_view utf8) {
    if (!ready_) return;
    last_ = {};
    // Counters change every tile: built from cached digits they never need a fresh rendering.
    const bool number = !utf8.empty() && utf8.find_first_not_of("-0123456789") == std::string_view::npos;
    if (!number) {
        blend(glyphRun(utf8), x, y);
        return;
    }
    // The digits' cells overlap at their anti-aliased edges, so each digit's trace is taken once the
    // whole number stands: taken at once, the next digit would spoil it, and every frame would draw
    // the digit once more. Room is made first, so no digit's run goes while the number is drawn.
    if (glyphRuns_.size() + utf8.size() > kGlyphRunLimit) dropGlyphRuns();
    struct Digit {
        const GlyphRun* run;
        int x;
    };
    std::vector<Digit> digits;
    digits.reserve(utf8.size());
    // Rounding the running sum keeps errors from adding up: an advance of 7.4 puts digits at 0, 7,
    // 15 and 22, where rounded advances would put the last at 21.
    double pen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const GlyphRun& digit = glyphRun(utf8.substr(i, 1));
        digits.push_back({&digit, x + static_cast<int>(std::lround(pen))});
        pen += digit.advance;
    }
    bool drawn = false;
    for (const Digit& d : digits)
        if (!stillThere(*d.run, d.x, y)) drawn = paint(*d.run, d.x, y) || drawn;
    if (!drawn) return;
    // Unpainted digits are included, as a repainted neighbour may have changed pixels in their
    // cells.
    for (const Digit& d : digits)
        if (shows(*d.run, d.x, y)) remember(*d.run, d.x, y);
}

int BackSurface::textWidth(std::string_view utf8) {
    // Takes the ink's right edge where it passes the advance: an advance of 30.2 rounds up to 31,
    // but ink 31 wide at dx = 1 ends at 32. Numbers too are measured as one run here.
    const GlyphRun& run = glyphRun(utf8);
    return std::max(static_cast<int>(std::ceil(run.advance)), run.dx + run.pixels.width());
}

// Compares the saved block with the surface at the same clipped corner remember() used; one
// differing byte means the run must be drawn again.
bool BackSurface::stillThere(const GlyphRun& run, int x, int y) const {
    const auto found = traces_.find({&run, x, y});
    if (found == traces_.end()) return false;
    const QImage& left = found->second;
    const int x0 = std::max(x + run.dx, 0), y0 = std::max(y + run.dy, 0);
    for (int row = 0; row < left.height(); ++row)
        if (std::memcmp(image_.constScanLine(y0 + row) + x0 * 4, left.constScanLine(row),
                        static_cast<std::size_t>(left.width()) * 4) != 0)
            return false;
    return true;
}

// Call it only for a run that shows() accepts, since an off-surface run would give an empty or
// negative size. The copy is deep, so later drawing leaves the trace as it was.
void BackSurface::remember(const GlyphRun& run, int x, int y) {
    if (traces_.size() >= kTraceLimit) traces_.clear();
    const int x0 = std::max(x + run.dx, 0), x1 = std::min(x + run.dx + run.pixels.width(), kWidth);
    const int y0 = std::max(y + run.dy, 0), y1 = std::min(y + run.dy + run.pixels.height(), kHeight);
    traces_[{&run, x, y}] = image_.copy(x0, y0, x1 - x0, y1 - y0);
}

bool BackSurface::shows(const GlyphRun& run, int x, int y) const {
    if (run.pixels.isNull()) return false;
    const int left = x + run.dx, top = y + run.dy;
    return std::max(left, 0) < std::min(left + run.pixels.width(), kWidth) &&
           std::max(top, 0) < std::min(top + run.pixels.height(), kHeight);
}

bool BackSurface::paint(const GlyphRun& run, int x, int y) {
    if (!shows(run, x, y)) return false;
    const int left = x + run.dx, top = y + run.dy;
    const int x0 = std::max(left, 0), x1 = std::min(left + run.pixels.width(), kWidth);
    const int y0 = std::max(top, 0), y1 = std::min(top + run.pixels.height(), kHeight);
    auto* bits = reinterpret_cast<QRgb*>(image_.bits());
    for (int sy = y0; sy < y1; ++sy) {
        QRgb* dst = bits + sy * kWidth;
        const auto* src = reinterpret_cast<const QRgb*>(run.pixels.constScanLine(sy - top));
        // Clipping moves the source along: with left = -3, surface column 0 reads run column 3.
        for (int sx = x0; sx < x1; ++sx) dst[sx] = over(dst[sx], src[sx - left]);
    }
    return true;
}

void BackSurface::blend(const GlyphRun& run, int x, int y) {
    if (run.pixels.isNull() || stillThere(run, x, y)) return;
    if (paint(run, x, y)) remember(run, x, y);
}

void BackSurface::dropGlyphRuns() {
    glyphRuns_.clear();
    traces_.clear();  // they point into the runs
    // Lets restore() recognise snapshots whose traces hold addresses of runs destroyed here.
    ++runsDropped_;
}

void BackSurface::restore(const Snapshot& snapshot) {
    // A default Snapshot holds a null image and is ignored here.
    if (snapshot.image.size() != image_.size() || snapshot.image.format() != image_.format()) return;
    image_ = snapshot.image;
    // The last pattern may not be on the restored image.
    last_ = {};
    // Traces into runs that have gone since would name other runs.
    if (snapshot.runsDropped == runsDropped_)
        traces_ = snapshot.traces;
    else
        traces_.clear();
}

void BackSurface::present() {
    if (ready_ && presenter_) presenter_(image_);
}

}  // namespace slidora
