#pragma once

#include <cstdint>

#include "core/rule_numbers.h"
#include "core/state.h"

namespace slidora {

// The two scores a game can be settled into, from the counters as they stand.
inline std::int32_t successScore(const GameState& s) { return successScore(s.BottleCount, s.TotalTiles); }
inline std::int32_t failureScore(const GameState& s) { return failureScore(s.BottleCount, s.TotalTiles); }

// Whether a score is a new best, for the settlement that writes it and the screen that says so:
// strictly greater, so an equal score is no new best.
inline bool isBetterScore(std::int32_t score, std::int32_t best) { return score > best; }

}  // namespace slidora
