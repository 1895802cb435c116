#pragma once

// Open fields with scattered pillars and pieces at random cells, for the solver's tests and its
// benchmark: the same stage for the same seed and pieces.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>

#include "core/state.h"

namespace slidora::testing {

struct FieldPiece {
    std::int32_t code;
    int count;
};

// A bordered board, a tenth of its inner cells pillars, then each piece placed on free floor in
// the order given. The start sets the hero's cell, the landing marker the spring's target.
inline GameState randomField(unsigned seed, std::initializer_list<FieldPiece> pieces) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> inside(1, kBoardSize - 2), percent(0, 99);
    GameState s;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            s.Board[row][column] = border || percent(random) < 10 ? tcPillar : tcFloor;
        }
    for (const FieldPiece& piece : pieces)
        for (int placed = 0; placed < piece.count;) {
            const int row = inside(random), column = inside(random);
            if (s.Board[row][column] != tcFloor) continue;
            s.Board[row][column] = piece.code;
            if (piece.code == tcStart) {
                s.HeroX = kCellPixels * column;
                s.HeroY = kCellPixels * row;
            }
            if (piece.code == tcLanding) {
                s.LandingX = kCellPixels * column;
                s.LandingY = kCellPixels * row;
            }
            ++placed;
        }
    s.StageBoard = s.Board;
    return s;
}

}  // namespace slidora::testing
