#pragma once

// Open fields with scattered pillars and pieces at random cells, for the solver's tests and its
// benchmark: the same stage for the same seed and pieces.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>

#include "core/state.h"

namespace slidora::testing {

// A number in [low, high] from the engine, by multiplying and rejecting as GCC's standard library
// draws it. Written out because the standard distributions differ between C++ libraries, and a
// seed must give the same field in the browser's build as on the desktop.
inline int drawBetween(std::mt19937& random, int low, int high) {
    const std::uint32_t range = static_cast<std::uint32_t>(high - low) + 1u;
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(random())} * range;
    if (static_cast<std::uint32_t>(product) < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (static_cast<std::uint32_t>(product) < threshold)
            product = std::uint64_t{static_cast<std::uint32_t>(random())} * range;
    }
    return low + static_cast<int>(product >> 32);
}

struct FieldPiece {
    std::int32_t code;
    int count;
};

// A bordered board, a tenth of its inner cells pillars, then each piece placed on free floor in
// the order given. The start sets the hero's cell, the landing marker the spring's target.
inline GameState randomField(unsigned seed, std::initializer_list<FieldPiece> pieces) {
    std::mt19937 random(seed);
    const auto inside = [](std::mt19937& r) { return drawBetween(r, 1, kBoardSize - 2); };
    const auto percent = [](std::mt19937& r) { return drawBetween(r, 0, 99); };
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
