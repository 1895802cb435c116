/*
 * Holds the painting tools that the picture makers share. Shapes are drawn enlarged through a
 * callback and averaged down to their final size, which leaves an image with straight alpha that
 * can then be laid over an opaque background. The figures are described on a 20 x 20 grid and
 * mapped onto the box the caller gives, with the painter's state put back afterwards. Lettering is
 * turned into outlines first and scaled to a box, so the nominal font size does not decide how
 * large it appears.
 */
#include "tools/make_assets/paint.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace make_assets {

QImage renderSupersampled(int width, int height, int scale, const std::function<void(QPainter&)>& draw) {
    // Premultiplied colours can simply be added up: a transparent sample adds nothing, so it
    // cannot darken the edge of a shape.
    QImage big(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels of the big image are read.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The callback works in final pixel coordinates and need not know the scale.
        p.scale(scale, scale);
        draw(p);
    }
    QImage small(width, height, QImage::Format_ARGB32);
    const int n = scale * scale;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            long sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < scale; ++sy) {
                const QRgb* line = reinterpret_cast<const QRgb*>(big.constScanLine(y * scale + sy));
                for (int sx = 0; sx < scale; ++sx) {
                    const QRgb c = line[x * scale + sx];
                    sum[0] += qRed(c);
                    sum[1] += qGreen(c);
                    sum[2] += qBlue(c);
                    sum[3] += qAlpha(c);
                }
            }
            // Adding half the divisor rounds to nearest. At scale 8 there are 64 samples; if 32
            // are opaque white, the alpha sum is 8160 and a = (8160 + 32) / 64 = 128, while each
            // colour is divided by the alpha sum and comes back as 255.
            const int a = static_cast<int>((sum[3] + n / 2) / n);
            auto unpremultiply = [&](long s) {
                // A fully transparent pixel has no colour to recover, and its alpha sum would be a
                // zero divisor.
                if (sum[3] == 0) return 0;
                return static_cast<int>(std::min<long>(255, (s * 255 + sum[3] / 2) / sum[3]));
            };
            small.setPixel(x, y, qRgba(unpremultiply(sum[0]), unpremultiply(sum[1]), unpremultiply(sum[2]), a));
        }
    }
    return small;
}

QColor floorColour(int x, int y) {
    // The second modulo keeps negative coordinates in the cell: x = -1 gives 19, not -1. The sum
    // cx + cy runs from 0 to 38, so t runs from 0 to 1.
    const int cx = ((x % 20) + 20) % 20, cy = ((y % 20) + 20) % 20;
    const double t = (cx + cy) / 38.0;
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(33, 231), mix(198, 247), mix(255, 255));
}

// The result has the size of the lower image, so the upper one must be at least as large. It comes
// out opaque whatever alpha the lower image had.
QImage compositeOver(const QImage& under, const QImage& over) {
    QImage out = under.convertToFormat(QImage::Format_ARGB32);
    const QImage top = over.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb u = out.pixel(x, y), o = top.pixel(x, y);
            const int a = qAlpha(o);
            // Adding 127 rounds to nearest: alpha 128 with 255 over 0 gives (32640 + 127) / 255 =
            // 128.
            auto mix = [a](int bottom, int upper) { return (bottom * (255 - a) + upper * a + 127) / 255; };
            out.setPixel(x, y, qRgb(mix(qRed(u), qRed(o)), mix(qGreen(u), qGreen(o)), mix(qBlue(u), qBlue(o))));
        }
    }
    return out;
}

namespace {

// Maps the 20 x 20 design grid onto `cell`.
class CellSpace {
public:
    // Translating before scaling keeps the cell's corner in the caller's units. A 40 pixel wide
    // cell gives a factor of 2, so design x 10 lands 20 pixels from its left edge.
    CellSpace(QPainter& p, const QRectF& cell) : p_(p) {
        p_.save();
        p_.translate(cell.topLeft());
        p_.scale(cell.width() / 20.0, cell.height() / 20.0);
    }
    // Besides the transform this brings back the caller's pen and brush. Copies are forbidden
    // because each would restore once more than was saved.
    ~CellSpace() { p_.restore(); }
    CellSpace(const CellSpace&) = delete;
    CellSpace& operator=(const CellSpace&) = delete;

private:
    QPainter& p_;
};

}  // namespace

// Later shapes cover earlier ones, so the order is shadow, body, eyes, stem and leaf.
void drawHero(QPainter& p, const QRectF& cell, bool withShadow) {
    CellSpace space(p, cell);
    p.setPen(Qt::NoPen);
    const QPointF centre(10.4, 11.2);
    const double r = 7.0;
    if (withShadow) {
        // Light comes from the upper right, so the shadow falls to the lower left.
        QRadialGradient shade(centre + QPointF(-2.4, 2.6), r + 0.8);
        shade.setColorAt(0.0, QColor(10, 50, 190, 190));
        shade.setColorAt(0.75, QColor(10, 50, 190, 150));
        shade.setColorAt(1.0, QColor(10, 50, 190, 0));
        p.setBrush(shade);
        p.drawEllipse(centre + QPointF(-2.4, 2.6), r + 0.8, r * 0.92);
    }
    // The last point is the gradient's focus, where colour 0.0 sits. Moving it up and right puts
    // the highlight on the lit side; it stays inside the radius of 7.
    QRadialGradient body(centre, r, centre + QPointF(2.6, -3.0));
    body.setColorAt(0.0, QColor(255, 240, 170));
    body.setColorAt(0.25, QColor(255, 190, 70));
    body.setColorAt(0.7, QColor(250, 135, 20));
    body.setColorAt(1.0, QColor(196, 80, 8));
    p.setBrush(body);
    p.drawEllipse(centre, r, r * 0.94);
    // Eyes, looking slightly up.
    p.setBrush(QColor(60, 28, 8));
    p.drawEllipse(QPointF(8.5, 10.6), 0.75, 1.15);
    p.drawEllipse(QPointF(11.9, 10.6), 0.75, 1.15);
    // Stem and leaf on top.
    QPen stem(QColor(70, 90, 20), 1.3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stem);
    p.drawLine(QPointF(10.6, 4.8), QPointF(11.1, 2.6));
    p.setPen(Qt::NoPen);
    QLinearGradient leafShade(QPointF(11, 2), QPointF(15.5, 4.5));
    leafShade.setColorAt(0, QColor(120, 210, 60));
    leafShade.setColorAt(1, QColor(30, 130, 30));
    p.setBrush(leafShade);
    // The leaf is drawn around the origin so that it turns about its own centre. The negative
    // angle lifts its right end, as y points down.
    p.save();
    p.translate(13.2, 3.3);
    p.rotate(-18);
    p.drawEllipse(QPointF(0, 0), 2.5, 1.15);
    p.restore();
}

void drawSnowman(QPainter& p, const QRectF& cell, bool withShadow) {
    CellSpace space(p, cell);
    p.setPen(Qt::NoPen);
    if (withShadow) {
        p.setBrush(QColor(0, 120, 150, 120));
        p.drawEllipse(QPointF(8.3, 16.2), 6.4, 3.0);
        p.drawEllipse(QPointF(8.6, 10.8), 3.6, 2.6);
    }
    // The highlight's offset grows with the radius, so both balls are shaded alike.
    auto ball = [&p](QPointF c, double r) {
        QRadialGradient g(c, r, c + QPointF(r * 0.35, -r * 0.4));
        g.setColorAt(0.0, QColor(255, 255, 255));
        g.setColorAt(0.55, QColor(240, 246, 252));
        g.setColorAt(1.0, QColor(170, 196, 222));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    };
    // The body comes first because the head overlaps it: the body starts at y 8.0 and the head
    // reaches down to 10.5.
    ball(QPointF(10.6, 13.4), 5.4);
    ball(QPointF(10.9, 6.6), 3.9);
    p.setBrush(QColor(30, 30, 40));
    p.drawEllipse(QPointF(9.7, 6.0), 0.6, 0.65);
    p.drawEllipse(QPointF(12.2, 6.0), 0.6, 0.65);
    p.setBrush(QColor(240, 110, 20));
    QPolygonF nose;
    nose << QPointF(10.9, 7.0) << QPointF(12.8, 7.9) << QPointF(10.9, 8.2);
    p.drawPolygon(nose);
    p.setBrush(QColor(40, 40, 50));
    p.drawEllipse(QPointF(10.8, 11.6), 0.5, 0.5);
    p.drawEllipse(QPointF(10.8, 13.6), 0.5, 0.5);
}

QFont sansFont(bool bold, bool italic) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(bold);
    f.setItalic(italic);
    // With fittedText this size only sets the precision of the outline. Hinting is off so that
    // glyph shapes are not bent to the pixel grid before they are scaled.
    f.setPixelSize(100);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont gothicFont() {
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPixelSize(100);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The text must have a visible outline, since its width and height are divisors here. Bounds of
// 200 x 100 in a 50 x 50 box give factors 0.25 and 0.5; without stretch both become 0.25 and the
// text ends up 50 x 25, centred.
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box, bool stretch) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    double sx = box.width() / bounds.width(), sy = box.height() / bounds.height();
    if (!stretch) sx = sy = std::min(sx, sy);
    // The steps apply to a point in reverse order: the text's centre moves to the origin, is
    // scaled there, then moves to the box's centre.
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(sx, sy);
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t.map(path);
}

}  // namespace make_assets
