#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>

namespace make_assets {

// Pictures are painted at `scale` times their size and box-filtered down: smooth edges
// without depending on how the painter anti-aliases small shapes.
QImage renderSupersampled(int width, int height, int scale, const std::function<void(QPainter&)>& draw);

// The ice floor of one 20 x 20 cell at pixel (x, y): dark blue top left, nearly white bottom right.
QColor floorColour(int x, int y);

// Composites `over` (with alpha) onto `under` (opaque) pixel by pixel.
QImage compositeOver(const QImage& under, const QImage& over);

// The shared figures, drawn into a box in painter coordinates (the 20 x 20 cell scaled up or down).
void drawHero(QPainter& p, const QRectF& cell, bool withShadow = true);
void drawSnowman(QPainter& p, const QRectF& cell, bool withShadow = true);

// A small fixed-seed generator: the same numbers every run.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform() { return next() / 4294967296.0; }  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t state_;
};

// Named fonts: only the default sans face and the Japanese Gothic face.
QFont sansFont(bool bold = true, bool italic = false);
QFont gothicFont();

// A text outline as a path fitted exactly into `box` (keeping the aspect ratio unless `stretch`).
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box, bool stretch);

}  // namespace make_assets
