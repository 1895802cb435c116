#pragma once

// Advice for the player from the solver: the best next slide, and whether the stove is still in
// reach. Both take a position at rest, in play; both may take a while and are meant for a thread
// of their own, stopping early when asked.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>

#include "solver/advice_answers.h"
#include "core/state.h"

namespace slidora {

// maxStates: the positions the search may store; 0 for the bound the game uses.
BestRoute bestRoute(const GameState& position, std::stop_token stop = {}, std::uint64_t maxStates = 0);

// The first slide of the best continuation from the position: the highest final score the rules
// allow from here, a clear preferred over a crush of the same score. Without `within` only a
// proven best is advised; with it, a search still unsure when that time is up (or at its bound)
// advises the best game found so far, marked not proven.
Hint bestNextSlide(const GameState& position, std::stop_token stop = {}, std::uint64_t maxStates = 0,
                   std::optional<std::chrono::milliseconds> within = std::nullopt);

// How long the game's hint searches before it offers the best found so far.
inline constexpr std::chrono::milliseconds kHintWithin{1500};

// Whether the stove can still be reached from the position (see StoveOutlook).
StoveOutlook stoveOutlook(const GameState& position, std::stop_token stop = {});

}  // namespace slidora
