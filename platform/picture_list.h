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

using ColourTable = std::array<QRgb, 256>;

// The game's four pictures, cut into patterns with their colour keys applied.
class PictureList {
public:
    // Loads "<folder>/<name>.png" for every picture (the game's own are under ":/pictures").
    // On failure the reason comes back in error and the list stays empty.
    bool load(const QString& folder, QString* error);

    // Pattern n of a picture; null when n is outside the picture's patterns or nothing is loaded.
    const Pattern* pattern(Picture picture, int n) const;

    // The shared 256-colour table: the 16 fixed system colours, then the palette colours of the
    // palettized pictures in item order, each colour once, until the table is full.
    const ColourTable& colourTable() const { return colourTable_; }

private:
    std::array<std::vector<Pattern>, 4> patterns_;
    ColourTable colourTable_{};
};

// Builds the shared colour table from the pictures as loaded, in item order.
ColourTable buildSharedColourTable(const std::vector<QImage>& pictures);

}  // namespace slidora
