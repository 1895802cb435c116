#pragma once

// A position as the plain whole-state walks tell them apart: the board, the hero and what is held.
// The tiles already moved are left out, since they change every score of a search from it alike.

#include <cstdint>
#include <string>

#include "core/state.h"

namespace slidora::testing {

inline std::string wholeStateKey(const GameState& s) {
    std::string key(reinterpret_cast<const char*>(&s.Board), sizeof s.Board);
    for (std::int32_t v : {s.HeroX, s.HeroY, s.HasKerosene, s.BottleCount})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    return key;
}

}  // namespace slidora::testing
