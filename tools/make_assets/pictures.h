#pragma once

#include "tools/make_assets/png.h"

#include <QImage>

#include <vector>

namespace make_assets {

IndexedPicture makeMaptip();     // 200 x 20, ten board tiles in tile-code order, <= 256 colours
QImage makePipo();               // 120 x 20, hero, crushed hero, four arrows; black is the key
IndexedPicture makeMigi();       // 200 x 480 side panel, <= 16 colours, fuchsia is the key
IndexedPicture makeTitle();      // 640 x 480 title picture, <= 256 colours
QImage makeAbout();              // 150 x 100 scene for the about box
IndexedPicture makeHandPoint();  // 32 x 32 pointing hand: transparent, black, white

// The desktop icons, pixel art at each of iconSizes() (square, with transparency).
const std::vector<int>& iconSizes();
IndexedPicture makeAppIcon(int size);    // the game: the hero sliding on the ice
IndexedPicture makeStageIcon(int size);  // a stage file: a sheet holding a little board
QImage toImage(const IndexedPicture& picture);

// Sprites keyed on black: pixels that are mostly transparent become the key, the rest
// is blended onto an ice colour so the edges sit softly on the floor.
QImage keyOnBlack(const QImage& withAlpha);

}  // namespace make_assets
