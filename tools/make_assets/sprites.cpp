/*
 * Paints a 120 by 20 strip of six sprites: the hero, a burst body and four arrows. makePipo draws
 * each in its own 20-unit cell, at a supersampled size, and hands the result to keyOnBlack, which
 * replaces transparency by a pure black key. The drawing functions use cell coordinates from 0 to
 * 20 and leave pen and brush changed, so the caller wraps the burst and the arrows in save and
 * restore.
 */
#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"

#include <QRadialGradient>

#include <cmath>

namespace make_assets {
namespace {

constexpr int kScale = 8;

void drawBurst(QPainter& p) {
    // Everything scattered here draws from this one sequence, so adding or moving a call changes
    // the later pieces as well.
    Random random(1234);
    p.setPen(Qt::NoPen);
    // Blue spray flung outwards.
    for (int i = 0; i < 34; ++i) {
        const double angle = random.between(0, 2 * M_PI), dist = random.between(3.5, 9.2);
        const double r = random.between(0.35, 0.95);
        p.setBrush(QColor(30 + static_cast<int>(random.between(0, 60)), 110 + static_cast<int>(random.between(0, 80)), 255, 230));
        p.drawEllipse(QPointF(10 + dist * std::cos(angle), 11 + dist * std::sin(angle) * 0.85), r, r);
    }
    // Squashed body: a lumpy splat.
    QPainterPath splat;
    const int lobes = 11;
    // Four points per lobe over 11 lobes make 44 steps; the extra point at i = 44 lands on the
    // first one and closes the outline.
    for (int i = 0; i <= lobes * 4; ++i) {
        const double a = 2 * M_PI * i / (lobes * 4);
        const double bump = 1.0 + 0.28 * std::sin(a * lobes + 0.7) + 0.12 * std::sin(a * 3 + 1.9);
        const QPointF pt(10 + 5.6 * bump * std::cos(a), 11.5 + 4.2 * bump * std::sin(a));
        if (i == 0) splat.moveTo(pt); else splat.lineTo(pt);
    }
    QRadialGradient body(QPointF(10, 11.5), 7.5, QPointF(11.5, 9.5));
    body.setColorAt(0, QColor(255, 220, 120));
    body.setColorAt(0.5, QColor(250, 140, 25));
    body.setColorAt(1, QColor(190, 75, 5));
    p.setBrush(body);
    p.drawPath(splat);
    // Peel fragments.
    for (int i = 0; i < 9; ++i) {
        const double angle = random.between(0, 2 * M_PI), dist = random.between(6.0, 8.8);
        const QPointF c(10 + dist * std::cos(angle), 11 + dist * std::sin(angle) * 0.85);
        QPolygonF shard;
        const double turn = random.between(0, 2 * M_PI);
        for (int k = 0; k < 3; ++k) {
            // Corners lie about a third of a turn apart, and the jitter of 0.3 is too small to
            // bring two of them together.
            const double a = turn + k * 2.1 + random.between(-0.3, 0.3);
            const double len = random.between(0.9, 1.7);
            shard << c + QPointF(len * std::cos(a), len * std::sin(a));
        }
        p.setBrush(i % 2 ? QColor(240, 120, 15) : QColor(255, 170, 50));
        p.drawPolygon(shard);
    }
    // Dazed eyes: little crosses.
    p.setPen(QPen(QColor(60, 28, 8), 0.8, Qt::SolidLine, Qt::RoundCap));
    for (double x : {8.3, 12.1}) {
        p.drawLine(QPointF(x - 0.8, 10.2), QPointF(x + 0.8, 11.8));
        p.drawLine(QPointF(x - 0.8, 11.8), QPointF(x + 0.8, 10.2));
    }
    // The stem, knocked off to one side.
    p.setPen(QPen(QColor(70, 90, 20), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16.0, 4.2), QPointF(17.8, 3.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 160, 40));
    p.drawEllipse(QPointF(16.6, 2.4), 1.6, 0.8);
}

// A red triangle lit from the left: each bevel facet is shaded by how it faces the light.
void drawArrow(QPainter& p, int direction) {
    QPointF tip, a, b;  // tip and the two base corners, in clockwise order
    // 0 points up, 1 down, 2 right and other values left; y grows downwards.
    switch (direction) {
    case 0: tip = {10, 2.5}; a = {17.5, 16.5}; b = {2.5, 16.5}; break;
    case 1: tip = {10, 17.5}; a = {2.5, 3.5}; b = {17.5, 3.5}; break;
    case 2: tip = {17.5, 10}; a = {3.5, 17.5}; b = {3.5, 2.5}; break;
    default: tip = {2.5, 10}; a = {16.5, 2.5}; b = {16.5, 17.5}; break;
    }
    const QPointF corners[3] = {tip, a, b};
    const QPointF centre = (tip + a + b) / 3.0;
    const double lx = -0.97, ly = -0.24;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const QPointF from = corners[i], to = corners[(i + 1) % 3];
        QPointF normal(to.y() - from.y(), -(to.x() - from.x()));
        const double len = std::hypot(normal.x(), normal.y());
        normal /= len;
        const QPointF mid = (from + to) / 2.0;
        // The perpendicular is turned to point away from the centre, so the shading does not
        // depend on the order of the corners.
        if ((mid - centre).x() * normal.x() + (mid - centre).y() * normal.y() < 0) normal = -normal;
        const double light = normal.x() * lx + normal.y() * ly;
        QColor c;
        // A left-facing edge has light = 0.97 and becomes (255, 156, 146); a right-facing one has
        // -0.97 and drops to a red of 108.
        if (light >= 0) c = QColor(255, static_cast<int>(40 + 120 * light), static_cast<int>(40 + 110 * light));
        else c = QColor(static_cast<int>(225 + 120 * light), 10, 10);
        QPolygonF facet;
        facet << from << to << centre;
        p.setBrush(c);
        p.drawPolygon(facet);
    }
    // Flat face on top of the bevel.
    QPolygonF face;
    for (const QPointF& c : corners) face << centre + (c - centre) * 0.55;
    p.setBrush(QColor(235, 30, 30));
    p.drawPolygon(face);
}

}  // namespace

QImage keyOnBlack(const QImage& withAlpha) {
    const QColor ice = floorColour(10, 10);
    QImage out(withAlpha.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = withAlpha.pixel(x, y);
            const int a = qAlpha(c);
            // Faint pixels become the key and the rest turn opaque, mixed with the one ice colour
            // taken above, so soft edges blend only with a floor like it.
            if (a < 100) {
                out.setPixel(x, y, qRgb(0, 0, 0));
                continue;
            }
            // Adding 127 rounds instead of cutting off: under 100, over 200, a = 130 is 150.98 and
            // gives 151.
            auto mix = [a](int under, int over) { return (under * (255 - a) + over * a + 127) / 255; };
            QRgb mixed = qRgb(mix(ice.red(), qRed(c)), mix(ice.green(), qGreen(c)), mix(ice.blue(), qBlue(c)));
            if ((mixed & 0xFFFFFFu) == 0) mixed = qRgb(0, 0, 1);  // black is the key; keep drawn pixels visible
            out.setPixel(x, y, mixed);
        }
    }
    return out;
}

QImage makePipo() {
    const QImage drawn = renderSupersampled(120, 20, kScale, [](QPainter& p) {
        drawHero(p, QRectF(0, 0, 20, 20));
        p.save();
        p.translate(20, 0);
        drawBurst(p);
        p.restore();
        // Cells start at x = 40, 60, 80 and 100, so the strip's order is up, down, right, left.
        for (int d = 0; d < 4; ++d) {
            p.save();
            p.translate(40 + 20 * d, 0);
            drawArrow(p, d);
            p.restore();
        }
    });
    return keyOnBlack(drawn);
}

}  // namespace make_assets
