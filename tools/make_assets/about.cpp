/*
 * Paints a small 150 by 100 scene of ice, snowmen and the sliding hero, back to front, so each
 * later shape covers the earlier ones.
 */
#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"

#include <QLinearGradient>

namespace make_assets {

QImage makeAbout() {
    const QImage drawn = renderSupersampled(150, 100, 8, [](QPainter& p) {
        // Ice cells a little larger than on the board, each with the board's gradient.
        const double cell = 25;
        // Six columns and four rows of 25 fill the 150 by 100 area exactly, so no background shows
        // through.
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 6; ++col) {
                const QRectF r(col * cell, row * cell, cell, cell);
                QLinearGradient ice(r.topLeft(), r.bottomRight());
                ice.setColorAt(0, floorColour(0, 0));
                ice.setColorAt(1, floorColour(19, 19));
                p.fillRect(r, ice);
            }
        }
        p.setPen(QPen(QColor(255, 255, 255, 90), 0.6, Qt::SolidLine, Qt::RoundCap));
        for (double x : {14.0, 88.0, 122.0}) p.drawLine(QPointF(x, 12), QPointF(x + 5, 7));
        // These positions are free of the cell grid; the last snowman ends at (147, 100), just
        // inside the picture.
        for (const QPointF at : {QPointF(0, 0), QPointF(100, 22), QPointF(20, 72), QPointF(122, 75)})
            drawSnowman(p, QRectF(at, QSizeF(cell, cell)));
        // Speed lines behind the sliding hero.
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
        // Each line starts 3 further right and 6 lower; the ends at x = 49 and 52 run into the
        // hero's box, which begins at 46, so the hero is drawn afterwards.
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(28 + i * 3, 46 + i * 6), QPointF(46 + i * 3, 46 + i * 6));
        drawHero(p, QRectF(46, 24, 50, 50));
    });
    return drawn.convertToFormat(QImage::Format_RGB32);
}

}  // namespace make_assets
