#pragma once

#include <cstdint>

namespace slidora {

// The numbers the rules are made of, for the game, the solver and the screens alike.

// A slide that hits a snowman with floor behind it after at least this many tiles (`SlideTiles`
// of 10 or more, "greater than 9") pushes the snowman one cell on.
constexpr std::int32_t kPushFrom = 10;
// A slide that hits an obstacle that does not give way after at least this many tiles crushes
// the hero: a crushing move never slides less.
constexpr std::int32_t kCrushFrom = 15;

constexpr std::int32_t kClearBonus = 1000;  // for reaching the stove
constexpr std::int32_t kBottleWorth = 200;  // for each hot-water bottle taken
// Each tile moved costs one point.

// The two scores a game is settled into, from its `BottleCount` and `TotalTiles`.
constexpr std::int32_t successScore(std::int32_t bottles, std::int32_t tiles) {
    return kClearBonus + kBottleWorth * bottles - tiles;
}
constexpr std::int32_t failureScore(std::int32_t bottles, std::int32_t tiles) { return kBottleWorth * bottles - tiles; }

}  // namespace slidora
