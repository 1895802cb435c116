#pragma once

// What the solver's advice answers, apart from how it is worked out (advice.h): a front end and its
// session hold these without the search itself.

#include <cstdint>
#include <optional>
#include <string>

#include "core/state.h"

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
    // Move only: the search proved nothing ends better. When it ran out of time first, the slide
    // is the first of the best game found so far and the score that game's, which the best may beat.
    bool proven = true;
    // The best a clear from here scores, when the stove is still in reach: beside a crush that
    // scores more, what the sacrifice is worth against it.
    std::optional<std::int32_t> clearScore = std::nullopt;
};

// The best continuation from a position as a whole route; settled only when proven best.
struct BestRoute {
    bool settled = false;
    std::string moves;       // letters U D L R; empty when no route ends the game
    std::int32_t score = 0;
    bool success = false;
    std::optional<std::int32_t> clearScore = std::nullopt;  // as for Hint
};

// Whether the stove can still be reached from a position; Unknown when the search could not tell
// within its bound.
enum class StoveOutlook { Reachable, Unreachable, Unknown };

}  // namespace slidora
