/*
 * Paints the ten map tiles side by side in a 200 by 20 strip and reduces them to at most 256
 * colours. makeMaptip computes the floor pixel by pixel, renders the objects supersampled on a
 * separate picture, lays them over the floor and quantizes the result. The drawing functions work
 * in cell coordinates from 0 to 20 and set the pens and brushes they need, while the tile helper
 * places and clips them. Shapes are painted back to front, so the order of calls inside a function
 * decides what covers what.
 */
#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"
#include "tools/make_assets/quantize.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace make_assets {
namespace {

constexpr int kScale = 8;
// Alpha 115 lets about 55 percent of the floor show through. Stove, kerosene, spring and bottle
// paint this first, shifted left and down, so that it peeps out at the lower left.
const QColor kShadow(0, 128, 150, 115);

void drawStartMark(QPainter& p) {
    p.setPen(Qt::NoPen);
    // The same text goes down twice: the box of this pale copy begins 0.6 further left and 1.0
    // lower than the red one, which makes it a shadow.
    p.setBrush(QColor(0, 110, 160, 60));
    p.drawPath(fittedText(QStringLiteral("GO!"), sansFont(true, true), QRectF(2.6, 7.6, 15.5, 6.6), true));
    p.setBrush(QColor(225, 20, 20));
    p.drawPath(fittedText(QStringLiteral("GO!"), sansFont(true, true), QRectF(3.2, 6.6, 15.0, 6.6), true));
}

void drawStove(QPainter& p, bool lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    QPolygonF shadow;
    shadow << QPointF(3, 6) << QPointF(15, 6) << QPointF(13, 19.5) << QPointF(1, 19.5);
    p.drawPolygon(shadow);
    // Legs.
    p.setBrush(QColor(10, 14, 40));
    p.drawRect(QRectF(5, 16.5, 2, 2.5));
    p.drawRect(QRectF(14, 16.5, 2, 2.5));
    // Body with a light edge on the right.
    QLinearGradient body(QPointF(4, 0), QPointF(17, 0));
    body.setColorAt(0, QColor(14, 22, 62));
    body.setColorAt(0.7, QColor(30, 44, 110));
    body.setColorAt(1, QColor(60, 80, 160));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 4.5, 13, 12.5), 2.0, 2.0);
    // Top plate.
    p.setBrush(QColor(70, 86, 150));
    p.drawRoundedRect(QRectF(3.2, 2.6, 14.6, 2.6), 1.0, 1.0);
    p.setBrush(QColor(140, 156, 210));
    p.drawRect(QRectF(4.2, 2.8, 12.6, 0.7));
    // Window.
    const QRectF window(6.5, 8.0, 8.0, 6.2);
    if (lit) {
        QRadialGradient glow(window.center(), 5.5);
        glow.setColorAt(0, QColor(255, 255, 200));
        glow.setColorAt(0.45, QColor(255, 230, 60));
        glow.setColorAt(1, QColor(255, 140, 0));
        // The halo must be painted before the window, which the shared call below draws with the
        // glow.
        p.setBrush(QColor(255, 170, 0, 90));
        p.drawRoundedRect(window.adjusted(-1.2, -1.2, 1.2, 1.2), 2.2, 2.2);
        p.setBrush(glow);
    } else {
        // setBrush keeps a copy of the gradient, so it may go out of scope before the window is
        // drawn.
        QLinearGradient grey(window.topLeft(), window.bottomRight());
        grey.setColorAt(0, QColor(150, 154, 164));
        grey.setColorAt(1, QColor(86, 90, 100));
        p.setBrush(grey);
    }
    p.drawRoundedRect(window, 1.6, 1.6);
    // Grille bars across the window.
    p.setBrush(lit ? QColor(170, 70, 0) : QColor(50, 54, 66));
    for (double x : {8.7, 10.5, 12.3}) p.drawRect(QRectF(x, 8.0, 0.7, 6.2));
}

void drawKerosene(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawRoundedRect(QRectF(2.2, 7.5, 12.5, 11.5), 2, 2);
    QLinearGradient body(QPointF(4, 0), QPointF(17, 0));
    body.setColorAt(0, QColor(150, 70, 10));
    body.setColorAt(0.55, QColor(220, 120, 30));
    body.setColorAt(0.8, QColor(245, 170, 70));
    body.setColorAt(1, QColor(190, 95, 20));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4.2, 5.5, 12.0, 12.5), 2.2, 2.2);
    // Handle: an opening near the top.
    p.setBrush(QColor(120, 52, 6));
    p.drawRoundedRect(QRectF(8.0, 6.6, 5.5, 2.2), 1.0, 1.0);
    // Cap on the left shoulder.
    p.setBrush(QColor(200, 30, 20));
    // The cap ends at y = 6.0, below the body's top at 5.5, so the two join without a gap.
    p.drawRoundedRect(QRectF(4.6, 3.2, 3.0, 2.8), 0.8, 0.8);
    // Label band.
    p.setBrush(QColor(255, 235, 190, 200));
    p.drawRect(QRectF(5.6, 11.0, 9.2, 3.0));
    p.setBrush(QColor(200, 30, 20));
    p.drawRect(QRectF(6.8, 11.9, 6.8, 1.2));
}

void drawSpring(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawEllipse(QPointF(8.5, 16.5), 7.0, 2.8);
    p.setBrush(QColor(0, 128, 150, 80));
    p.drawRect(QRectF(3.0, 7.0, 8.0, 9.0));
    // Base plate.
    p.setBrush(QColor(90, 100, 120));
    p.drawRoundedRect(QRectF(3.5, 15.2, 13.5, 2.6), 1, 1);
    // Coils from bottom to top, back strand dark, front strand light.
    for (int i = 0; i < 4; ++i) {
        // Coils sit at y = 14.2, 11.2, 8.2 and 5.2. Both strands start at the left end, one rising
        // and one falling by 1.4, which gives the zigzag, and each new coil covers the one beneath
        // where they meet.
        const double y = 14.2 - i * 3.0;
        p.setPen(QPen(QColor(10, 40, 140), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.0, y), QPointF(16.0, y - 1.4));
        p.setPen(QPen(QColor(40, 110, 255), 1.7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.0, y), QPointF(16.0, y + 1.4));
        p.setPen(QPen(QColor(170, 210, 255), 0.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, y + 0.3), QPointF(14.5, y + 0.9));
    }
    // The highlight pen is still set here and would put a pale outline round the plate. The plate
    // comes last to lie over the top coil's back strand.
    p.setPen(Qt::NoPen);
    // Top plate.
    QLinearGradient top(QPointF(0, 2), QPointF(0, 5));
    top.setColorAt(0, QColor(190, 200, 220));
    top.setColorAt(1, QColor(100, 110, 130));
    p.setBrush(top);
    p.drawRoundedRect(QRectF(3.5, 2.6, 13.5, 2.6), 1, 1);
}

void drawBottle(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawEllipse(QPointF(8.6, 12.2), 7.6, 6.0);
    // The third argument moves the bright focus up and to the right of the centre, so the metal
    // looks lit from there.
    QRadialGradient body(QPointF(10.5, 10.3), 8.0, QPointF(13, 7.5));
    body.setColorAt(0, QColor(250, 250, 252));
    body.setColorAt(0.4, QColor(190, 194, 202));
    body.setColorAt(1, QColor(100, 104, 116));
    p.setBrush(body);
    p.drawEllipse(QPointF(10.5, 10.3), 7.8, 6.2);
    // Ridges pressed into the metal.
    p.setPen(QPen(QColor(120, 124, 136), 0.7));
    p.setBrush(Qt::NoBrush);
    for (double dx : {-4.0, -1.5, 3.5}) p.drawLine(QPointF(10.5 + dx, 6.0), QPointF(10.5 + dx, 14.6));
    p.setPen(Qt::NoPen);
    // Filler cap.
    p.setBrush(QColor(70, 72, 80));
    p.drawEllipse(QPointF(12.3, 10.3), 1.8, 1.8);
    p.setBrush(QColor(160, 164, 176));
    p.drawEllipse(QPointF(12.6, 10.0), 1.0, 1.0);
}

void drawLanding(QPainter& p) {
    p.setPen(QPen(QColor(220, 20, 20), 1.5));
    p.setBrush(Qt::NoBrush);
    // With a pen of 1.5 the ring reaches from 7.25 to 8.75 around the centre, inside the cell. The
    // corners of the text box lie 6.8 out, so a sign that fills the box stays clear of the ring.
    p.drawEllipse(QPointF(10, 10), 8.0, 8.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 15, 15));
    p.drawPath(fittedText(QStringLiteral("落"), gothicFont(), QRectF(5.2, 5.2, 9.6, 9.6), false));
}

void drawPillar(QPainter& p) {
    // Bevelled block: light top and left faces, dark bottom and right faces.
    const QPointF outer[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const QPointF inner[4] = {{3, 3}, {17, 3}, {17, 17}, {3, 17}};
    const QColor faces[4] = {QColor(214, 214, 210), QColor(96, 96, 98), QColor(72, 72, 76), QColor(184, 184, 180)};
    p.setPen(Qt::NoPen);
    // Face i joins corner i to the next, in the order top, right, bottom, left, and % 4 leads the
    // last back to the first. The colours in faces follow the same order.
    for (int i = 0; i < 4; ++i) {
        QPolygonF face;
        face << outer[i] << outer[(i + 1) % 4] << inner[(i + 1) % 4] << inner[i];
        p.setBrush(faces[i]);
        p.drawPolygon(face);
    }
    QLinearGradient top(QPointF(3, 3), QPointF(17, 17));
    top.setColorAt(0, QColor(170, 170, 168));
    top.setColorAt(1, QColor(136, 136, 138));
    p.setBrush(top);
    p.drawRect(QRectF(3, 3, 14, 14));
    // Concrete speckles.
    Random random(9);
    for (int i = 0; i < 26; ++i) {
        const double x = random.between(3.5, 16.5), y = random.between(3.5, 16.5);
        p.setBrush(random.uniform() < 0.5 ? QColor(110, 110, 112, 170) : QColor(200, 200, 196, 150));
        p.drawEllipse(QPointF(x, y), 0.45, 0.45);
    }
}

}  // namespace

IndexedPicture makeMaptip() {
    QImage floor(200, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) floor.setPixel(x, y, floorColour(x, y).rgb());
    const QImage objects = renderSupersampled(200, 20, kScale, [](QPainter& p) {
        auto tile = [&p](int code, const std::function<void()>& draw) {
            p.save();
            p.translate(code * 20, 0);
            // Set after the translation, the clip is in cell coordinates and keeps a shape from
            // spilling into the next tile.
            p.setClipRect(QRectF(0, 0, 20, 20));
            draw();
            p.restore();
        };
        // A faint glint on every ice cell but the pillar.
        for (int code = 0; code < 9; ++code) {
            tile(code, [&p] {
                p.setPen(QPen(QColor(255, 255, 255, 70), 0.8, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(13.5, 4.0), QPointF(16.5, 1.5));
                p.drawLine(QPointF(3.0, 15.0), QPointF(4.5, 13.8));
            });
        }
        // The objects follow the glint and so cover it. Code 3 gets no object and stays bare ice
        // with the glint.
        tile(0, [&p] { drawStartMark(p); });
        tile(1, [&p] { drawStove(p, false); });
        tile(2, [&p] { drawStove(p, true); });
        tile(4, [&p] { drawSnowman(p, QRectF(0, 0, 20, 20)); });
        tile(5, [&p] { drawKerosene(p); });
        tile(6, [&p] { drawSpring(p); });
        tile(7, [&p] { drawBottle(p); });
        tile(8, [&p] { drawLanding(p); });
        tile(9, [&p] { drawPillar(p); });
    });
    // No colours are kept exact here; 256 is the most that the 8-bit indices can address.
    return quantize(compositeOver(floor, objects), 256);
}

}  // namespace make_assets
