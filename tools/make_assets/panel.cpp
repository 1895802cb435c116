/*
 * Paints the side panel as palette indices instead of blended colours. Each shape is rendered to
 * an alpha mask as large as the panel, and thresholds on that mask pick one of a few shades for
 * each pixel. The panel starts out as the key colour, then gets its black band, then its frames,
 * each with its caption drawn last into a gap cut in the frame.
 */
#include "tools/make_assets/paint.h"
#include "tools/make_assets/pictures.h"

#include <QPainterPathStroker>

namespace make_assets {
namespace {

// The panel's sixteen-colour palette.
enum Ink : std::uint8_t {
    // These values are the pixel indices, so their order must match kPalette. The count must stay
    // within 16, the limit of the 4 bits main saves this picture with.
    inkKey, inkBlack, inkBlue, inkBlue192, inkBlue128, inkBlue64,
    inkLavender, inkLavender2, inkLavender1, inkOutline, inkOutlineDim, inkCount
};

const QRgb kPalette[inkCount] = {
    qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(0, 0, 255), qRgb(0, 0, 192), qRgb(0, 0, 128), qRgb(0, 0, 64),
    qRgb(228, 216, 255), qRgb(165, 150, 200), qRgb(103, 85, 145), qRgb(40, 20, 90), qRgb(20, 10, 45),
};

constexpr int kScale = 8;
constexpr double kFrame = 7.0;

struct Box {
    int top, bottom;  // frame rows, inclusive
    bool filled;      // black inside
    QRect legend;     // lettering over the top edge, or empty
    QString caption;
    bool bold;        // a short caption is drawn lighter so its letters stay apart
};

// Paints the shape in opaque white, so a pixel's alpha is the share of it the shape covers. The
// mask spans the whole panel, so masks and picture use the same coordinates.
QImage coverage(const QPainterPath& path) {
    return renderSupersampled(200, 480, kScale, [&path](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(path);
    });
}

double alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) / 255.0; }

void drawBox(IndexedPicture& picture, const Box& box) {
    // Frames run from x 3 to 196 in whole pixels, so every straight edge is fully blue.
    const QRectF outer(3, box.top, 194, box.bottom + 1 - box.top);
    const QRectF inner = outer.adjusted(kFrame, kFrame, -kFrame, -kFrame);
    QPainterPath outerPath;
    outerPath.addRoundedRect(outer, 11, 11);
    QPainterPath innerPath;
    innerPath.addRoundedRect(inner, 5, 5);
    // The ring mask alone cannot tell the inside of a frame from the outside; the second mask does
    // that for filled boxes.
    const QImage ring = coverage(outerPath.subtracted(innerPath));
    const QImage whole = coverage(outerPath);
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = 3; x <= 196; ++x) {
            // Coverage is rounded to the nearest quarter: 0.5 gives inkBlue128, and less than
            // 0.125 counts as not covered.
            const double c = alphaAt(ring, x, y);
            // Edges fade into black, which is what the panel always lies on.
            Ink ink = c >= 0.875 ? inkBlue : c >= 0.625 ? inkBlue192 : c >= 0.375 ? inkBlue128 : c >= 0.125 ? inkBlue64 : inkKey;
            // Only pixels the frame left untouched turn black, and those beyond the rounded
            // corners keep the key.
            if (ink == inkKey && box.filled && alphaAt(whole, x, y) >= 0.5) ink = inkBlack;
            picture.at(x, y) = ink;
        }
    }
    if (box.legend.isEmpty()) return;

    // The lettering breaks the top edge, with a small gap either side.
    for (int y = box.top; y < box.top + kFrame; ++y)
        for (int x = box.legend.left() - 2; x <= box.legend.right() + 2; ++x) picture.at(x, y) = inkKey;

    const double outline = 1.0;
    const QRectF glyphs = QRectF(box.legend).adjusted(outline, outline, 1 - outline, 1 - outline);
    QFont font = sansFont(box.bold, false);
    if (!box.bold) font.setLetterSpacing(QFont::PercentageSpacing, 115);
    // Stretching fills the box both ways, so wider letter spacing changes the share of the gaps,
    // not the caption's width.
    QPainterPath text = fittedText(box.caption, font, glyphs, true);
    if (!box.bold) {
        QPainterPathStroker thicken;
        thicken.setWidth(0.5);
        text = text.united(thicken.createStroke(text));
    }
    QPainterPathStroker stroker;
    // A stroke is centred on the outline, so twice the width leaves one pixel outside the letters.
    stroker.setWidth(2 * outline);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QImage fill = coverage(text);
    const QImage edge = coverage(stroker.createStroke(text).united(text));
    // The letter's own coverage is tested before the outline's, so the outline never covers a
    // letter. The faintest outline shade goes only onto key pixels, which leaves other colours as
    // they are.
    for (int y = box.legend.top(); y <= box.legend.bottom(); ++y) {
        for (int x = box.legend.left(); x <= box.legend.right(); ++x) {
            const double f = alphaAt(fill, x, y), o = alphaAt(edge, x, y);
            std::uint8_t& px = picture.at(x, y);
            if (f >= 0.8) px = inkLavender;
            else if (f >= 0.5) px = inkLavender2;
            else if (f >= 0.2) px = inkLavender1;
            else if (o >= 0.5) px = inkOutline;
            else if (o >= 0.2 && px == inkKey) px = inkOutlineDim;
        }
    }
}

}  // namespace

IndexedPicture makeMigi() {
    IndexedPicture picture;
    picture.width = 200;
    picture.height = 480;
    picture.palette.assign(std::begin(kPalette), std::end(kPalette));
    // What no later step paints keeps the key colour, such as the rows between the frames.
    picture.pixels.assign(200 * 480, inkKey);
    // The counter band: opaque black behind the move counter.
    for (int y = 0; y <= 79; ++y)
        for (int x = 0; x < 200; ++x) picture.at(x, y) = inkBlack;
    drawBox(picture, {85, 270, false, QRect(QPoint(39, 81), QPoint(69, 94)), QStringLiteral("Item"), false});
    drawBox(picture, {276, 354, true, QRect(), QString(), false});
    drawBox(picture, {367, 409, false, QRect(QPoint(41, 364), QPoint(114, 375)), QStringLiteral("BestScore"), true});
    return picture;
}

}  // namespace make_assets
