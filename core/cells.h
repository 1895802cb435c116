#pragma once

#include <cstdint>

#include "core/direction.h"
#include "core/state.h"
#include "core/tiles.h"

namespace slidora {

// A cell of the board; anything beyond the 22 x 22 board reads as a pillar, so an open
// edge stops a slide like the usual pillar ring does and no rule reaches outside.
inline std::int32_t cellAt(const BoardArray& board, int row, int column) {
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize) return tcPillar;
    return board[row][column];
}

// The hero's cell. Division truncates toward zero: a move cut short by a failed frame leaves
// the hero between cells, and later moves go on from the cell its top-left pixel lies in.
inline int heroRow(const GameState& s) { return s.HeroY / kCellPixels; }
inline int heroColumn(const GameState& s) { return s.HeroX / kCellPixels; }

// Springs need a landing marker to throw to; without one they are plain floor.
inline bool hasLandingMarker(const GameState& s) {
    return cellAt(s.Board, s.LandingY / kCellPixels, s.LandingX / kCellPixels) == tcLanding;
}

}  // namespace slidora
