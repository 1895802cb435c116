#pragma once

#include <array>
#include <vector>

#include <QImage>
#include <QRgb>
#include <QString>

#include "view/surface.h"

namespace slidora {

// One pattern of a picture, prepared once so that drawing it is a plain block copy.
struct Pattern {
    QImage pixels;  // opaque RGB32, pattern-sized
    int width = 0, height = 0;
    std::vector<QRgb> rows;  // the same pixels, row after row, for the block copies
    // For colour-keyed pictures: the runs of drawn pixels, row by row; empty rows draw nothing.
    struct Run {
        int y, x, length;
    };
    std::vector<Run> runs;
    bool keyed = false;
};

// The game's four pictures, cut into patterns with their colour keys applied.
class PictureList {
public:
    // Loads "<folder>/<name>.png" for every picture (the game's own are under ":/pictures").
    // On failure the reason comes back in error and the list stays empty.
    bool load(const QString& folder, QString* error);

    // Pattern n of a picture; null when n is outside the picture's patterns or nothing is loaded.
    const Pattern* pattern(Picture picture, int n) const;

private:
    std::array<std::vector<Pattern>, 4> patterns_;
};

// The game's own pictures, read once for the whole program and shared by everything that draws
// them. When they cannot be read the list is empty (its patterns are null) and `problem`, if
// given, says why; the reason is logged once as well.
const PictureList& gamePictures(QString* problem = nullptr);

}  // namespace slidora
