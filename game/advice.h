#pragma once

// Advice for the player from the solver: the best next slide, and whether the stove is still in
// reach. Both take a position at rest, in play; both may take a while and are meant for a thread
// of their own, stopping early when asked.

#include <cstdint>
#include <stop_token>
#include <string>

#include "game/state.h"

namespace slidora {

struct Hint {
    enum class Kind {
        Move,       // direction is the first slide of the best continuation
        NoEnd,      // no slide from here ever ends the game
        Unsettled,  // the search stopped within its bound (or was stopped) before it could be sure
    };
    Kind kind = Kind::Unsettled;
    std::int32_t direction = dirWaiting;
    std::int32_t score = 0;  // the final score of the best continuation
    bool success = false;    // that continuation clears the stage
};

// The best continuation from a position as a whole route; settled only when proven best.
struct BestRoute {
    bool settled = false;
    std::string moves;       // letters U D L R; empty when no route ends the game
    std::int32_t score = 0;
    bool success = false;
};
// maxStates: the positions the search may store; 0 for the bound the game uses.
BestRoute bestRoute(const GameState& position, std::stop_token stop = {}, std::uint64_t maxStates = 0);

// The first slide of the best continuation from the position: the highest final score the rules
// allow from here, a clear preferred over a crush of the same score. Only a proven best is advised.
Hint bestNextSlide(const GameState& position, std::stop_token stop = {}, std::uint64_t maxStates = 0);

// Whether the stove can still be reached from the position; Unknown when the search could not tell
// within its bound.
enum class StoveOutlook { Reachable, Unreachable, Unknown };
StoveOutlook stoveOutlook(const GameState& position, std::stop_token stop = {});

}  // namespace slidora
