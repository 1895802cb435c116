#pragma once

#include <cstdint>

namespace slidora {

// The four direction keys (or buttons, or a swipe) as they are held.
struct DirectionKeys {
    bool up = false, down = false, left = false, right = false;
};

// The direction the held keys give, starting from direction (-1 while waiting). Later tests
// overwrite earlier ones, as the game always read them: left over right over down over up.
std::int32_t heldKeysDirection(std::int32_t direction, const DirectionKeys& keys);

}  // namespace slidora
