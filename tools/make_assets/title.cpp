/*
 * Paints a 640 by 480 title picture and reduces it to an indexed one. makeTitle runs the drawing
 * helpers on one painter from back to front, so a later helper covers what an earlier one left.
 * The helpers share no state beyond that painter and the corner rectangle, which the snow avoids
 * and a last black fill clears. Each helper sets the pen and brush it needs, so none depends on
 * what the previous one left set.
 */
#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"
#include "tools/make_assets/quantize.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

namespace make_assets {
namespace {

// The version text goes at the bottom right; that corner stays plain black.
const QRectF kVersionCorner(560, 440, 80, 40);

void drawSnow(QPainter& p) {
    Random random(77);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 170; ++i) {
        // Position, radius and opacity are all drawn before the corner test, so a skipped flake
        // uses up as many random numbers as a painted one and changing the corner does not shift
        // the flakes after it.
        const QPointF c(random.between(0, 640), random.between(0, 470));
        const double r = random.between(0.6, 2.3);
        const int alpha = static_cast<int>(random.between(60, 220));
        // The margin of 4 exceeds the largest radius, 2.3, so a flake centred just outside the
        // corner cannot reach into it.
        if (kVersionCorner.adjusted(-4, -4, 0, 0).contains(c)) continue;
        QRadialGradient flake(c, r);
        flake.setColorAt(0, QColor(235, 245, 255, alpha));
        flake.setColorAt(1, QColor(200, 225, 255, 0));
        p.setBrush(flake);
        p.drawEllipse(c, r, r);
    }
}

void drawIce(QPainter& p) {
    const QPointF centre(320, 418);
    QPainterPath plane;
    plane.addEllipse(centre, 250, 52);
    // The focal point puts the brightest spot at (380, 398), right of and above the centre, while
    // the outer colour still falls 250 units from the centre.
    QRadialGradient ice(centre, 250, centre + QPointF(60, -20));
    ice.setColorAt(0, QColor(231, 247, 255));
    ice.setColorAt(0.35, QColor(120, 215, 255));
    ice.setColorAt(0.75, QColor(33, 150, 230));
    ice.setColorAt(1, QColor(10, 40, 90));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ice);
    p.drawPath(plane);
    // Tile seams running into the distance.
    p.setClipPath(plane);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
    // The seams span y 366 to 470, exactly the ellipse's height (418 ± 52). They stand 12 apart at
    // the far edge and 70 at the near one, and the clip cuts those that run past the ice.
    for (int i = -8; i <= 8; ++i) p.drawLine(QPointF(320 + i * 12, 366), QPointF(320 + i * 70, 470));
    for (double y : {378.0, 392.0, 410.0, 432.0, 458.0}) p.drawLine(QPointF(0, y), QPointF(640, y));
    // Drops the clip as well as the pen and brush; otherwise the figures painted next would be cut
    // to the ellipse.
    p.restore();
}

// A Roman numeral three built from slabs: three columns between a top and a bottom beam.
void drawNumeral(QPainter& p) {
    QPainterPath numeral;
    numeral.setFillRule(Qt::WindingFill);  // the slabs overlap where they join
    const double left = 318, right = 612, top = 18, bottom = 268, beam = 26;
    numeral.addRect(QRectF(left, top, right - left, beam));
    numeral.addRect(QRectF(left, bottom - beam, right - left, beam));
    // With 20 units of beam overhanging at each end, the gap is (294 - 40 - 168) / 2 = 43, so the
    // columns start at 338, 437 and 536 and the last ends at 592.
    const double column = 56, gap = (right - left - 40 - 3 * column) / 2;
    for (int i = 0; i < 3; ++i) numeral.addRect(QRectF(left + 20 + i * (column + gap), top, column, bottom - top));
    // Merges the slabs into one silhouette, so that neither the glow nor the dark outline traces
    // the edges hidden inside the joins.
    numeral = numeral.simplified();
    QPainterPathStroker glow;
    glow.setWidth(16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 0, 0, 120));
    // The stroke reaches 8 units to each side of the edge; the red fill painted later hides the
    // inner half.
    p.drawPath(glow.createStroke(numeral));
    QLinearGradient red(QPointF(0, top), QPointF(0, bottom));
    red.setColorAt(0, QColor(255, 110, 90));
    red.setColorAt(0.3, QColor(235, 20, 20));
    red.setColorAt(1, QColor(120, 0, 0));
    p.setBrush(red);
    p.setPen(QPen(QColor(70, 0, 0), 3));
    p.drawPath(numeral);
    // Each column is rounded by light from the left.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const QRectF col(left + 20 + i * (column + gap), top + beam, column, bottom - top - 2 * beam);
        QLinearGradient round(col.topLeft(), col.topRight());
        round.setColorAt(0, QColor(255, 200, 190, 120));
        round.setColorAt(0.3, QColor(255, 255, 255, 0));
        round.setColorAt(0.75, QColor(0, 0, 0, 0));
        round.setColorAt(1, QColor(40, 0, 0, 140));
        p.setBrush(round);
        // The inset of 1.5 is half the outline's width, which keeps the shading off the dark edge.
        p.drawRect(col.adjusted(1.5, 0, -1.5, 0));
    }
    // A lit edge along the top of both beams.
    p.setPen(QPen(QColor(255, 180, 160, 200), 2));
    p.drawLine(QPointF(left + 3, top + 3), QPointF(right - 3, top + 3));
    p.drawLine(QPointF(left + 3, bottom - beam + 3), QPointF(right - 3, bottom - beam + 3));
}

void drawLettering(QPainter& p, const QString& text, const QRectF& box) {
    const QPainterPath path = fittedText(text, sansFont(true, true), box, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 20, 200));
    p.drawPath(path.translated(6, 7));
    QPainterPathStroker outline;
    outline.setJoinStyle(Qt::RoundJoin);
    outline.setWidth(12);
    p.setBrush(QColor(5, 10, 60));
    // Each layer leaves only a rim of the one below: this stroke reaches 6 units outside the
    // letters, the pale one 3, and the blue fill covers the inner halves of both.
    p.drawPath(outline.createStroke(path));
    outline.setWidth(6);
    p.setBrush(QColor(235, 245, 255));
    p.drawPath(outline.createStroke(path));
    QLinearGradient blue(QPointF(0, box.top()), QPointF(0, box.bottom()));
    blue.setColorAt(0, QColor(150, 200, 255));
    blue.setColorAt(0.45, QColor(20, 90, 255));
    blue.setColorAt(1, QColor(0, 0, 170));
    p.setBrush(blue);
    p.drawPath(path);
}

}  // namespace

IndexedPicture makeTitle() {
    const QImage drawn = renderSupersampled(640, 480, 2, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 640, 480), Qt::black);
        drawSnow(p);
        drawNumeral(p);
        drawLettering(p, QStringLiteral("The"), QRectF(48, 44, 170, 62));
        drawLettering(p, QStringLiteral("Slidora"), QRectF(34, 112, 560, 118));
        drawIce(p);
        drawSnowman(p, QRectF(52, 286, 136, 136));
        drawSnowman(p, QRectF(452, 308, 112, 112));
        drawHero(p, QRectF(196, 232, 240, 240));
        p.fillRect(kVersionCorner, Qt::black);
    });
    IndexedPicture picture = quantize(drawn, 256, {qRgb(0, 0, 0)});
    return picture;
}

}  // namespace make_assets
