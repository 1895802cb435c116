#pragma once

#include "tools/make_assets/png.h"

#include <QImage>

#include <vector>

namespace make_assets {

// Reduces an opaque picture to at most maxColours colours (median cut, nearest colour,
// no dithering). Colours in `keep` stay exact: they get their own entries first.
IndexedPicture quantize(const QImage& image, int maxColours, const std::vector<QRgb>& keep = {});

}  // namespace make_assets
