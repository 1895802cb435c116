/*
 * Draws four substitute picture files with plain shapes whose colours tests can predict. The tile
 * sheet and the sprites take their colours from tile() and sprite(), which a test can call for the
 * expected value; the side panel and title use the header's constants. Three pictures are reduced
 * to indexed colour before saving, while the sprite sheet stays 24-bit.
 */
#include "tests/view/stand_in_pictures.h"

#include <QImage>
#include <QPainter>

namespace slidora::test::standIn {

// Hues must stay below 360, so n runs from 0 to 9 here and from 0 to 5 for sprites.
QColor tile(int n) { return QColor::fromHsv(n * 36, 200, 100 + 15 * n); }
QColor sprite(int n) { return QColor::fromHsv(n * 60 + 10, 255, 240); }

namespace {

QImage palettized(const QImage& image) {
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// Both corners are inclusive: 3 to 196 is 194 pixels wide, and the far bars start 6 before the
// edge to be 7 thick.
void frame(QPainter& p, int x0, int y0, int x1, int y1) {
    p.fillRect(x0, y0, x1 - x0 + 1, 7, QColor::fromRgb(kPanelBlue));
    p.fillRect(x0, y1 - 6, x1 - x0 + 1, 7, QColor::fromRgb(kPanelBlue));
    p.fillRect(x0, y0, 7, y1 - y0 + 1, QColor::fromRgb(kPanelBlue));
    p.fillRect(x1 - 6, y0, 7, y1 - y0 + 1, QColor::fromRgb(kPanelBlue));
}

}  // namespace

void write(const QString& folder) {
    QImage maptip(200, 20, QImage::Format_RGB32);
    for (int n = 0; n < 10; ++n)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) maptip.setPixel(20 * n + x, y, tile(n).rgb());
    palettized(maptip).save(folder + "/maptip.png");

    QImage pipo(120, 20, QImage::Format_RGB888);
    pipo.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&pipo);
        for (int n = 0; n < 6; ++n) p.fillRect(20 * n + 5, 5, 10, 10, sprite(n));
    }
    pipo.save(folder + "/pipo.png");

    QImage migi(200, 480, QImage::Format_RGB32);
    migi.fill(QColor(255, 0, 255));
    {
        QPainter p(&migi);
        p.fillRect(0, 0, 200, 80, Qt::black);          // counter band
        frame(p, 3, 85, 196, 270);                      // item box, open inside
        frame(p, 3, 276, 196, 354);                     // speech box
        // Fills exactly what the 7-pixel frame leaves: 10 to 189 across, 283 to 347 down.
        p.fillRect(10, 283, 180, 65, Qt::black);
        frame(p, 3, 367, 196, 409);                     // best-score box
    }
    palettized(migi).save(folder + "/migi.png");

    QImage title(640, 480, QImage::Format_RGB32);
    title.fill(QColor::fromRgb(kTitleColour));
    {
        QPainter p(&title);
        p.fillRect(560, 440, 80, 40, Qt::black);
        // The 300 stripes end at x = 599, leaving the title colour to their right.
        for (int i = 0; i < 300; ++i) p.fillRect(i * 2, 0, 2, 100, QColor::fromHsv(i % 360, 180, 60 + i % 190));
    }
    palettized(title).save(folder + "/title.png");
}

}  // namespace slidora::test::standIn
