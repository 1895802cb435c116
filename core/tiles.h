#pragma once

#include <array>
#include <cstdint>

namespace slidora {

// A board cell's tile code; also the pattern index in the "maptip" picture.
enum TileCode : std::int32_t {
    tcStart = 0,
    tcStove = 1,
    tcLitStove = 2,
    tcFloor = 3,
    tcSnowman = 4,
    tcKerosene = 5,
    tcSpring = 6,
    tcBottle = 7,
    tcLanding = 8,
    tcPillar = 9,
};

constexpr int kBoardSize = 22;   // rows and columns
constexpr int kCellPixels = 20;  // a cell is 20 x 20 pixels of the board

using BoardArray = std::array<std::array<std::int32_t, kBoardSize>, kBoardSize>;  // [row][column]

inline bool isTileCode(std::int32_t v) { return v >= 0 && v <= 9; }

}  // namespace slidora
