#include "view/board_pointing.h"

#include "core/cells.h"

namespace slidora {

std::int32_t directionTowardPoint(const GameState& s, int x, int y) {
    constexpr int board = kBoardSize * kCellPixels;
    if (x < 0 || y < 0 || x >= board || y >= board) return dirWaiting;
    // The hero's cell is the one its sprite's top-left pixel lies in, as the rules count it.
    const int row = y / kCellPixels, column = x / kCellPixels;
    const int heroAtRow = heroRow(s), heroAtColumn = heroColumn(s);
    if (row == heroAtRow && column != heroAtColumn) return column < heroAtColumn ? dirLeft : dirRight;
    if (column == heroAtColumn && row != heroAtRow) return row < heroAtRow ? dirUp : dirDown;
    return dirWaiting;
}

}  // namespace slidora
