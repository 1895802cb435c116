/*
 * Reduces the held keys to one direction: up and right together give right, none keeps the
 * caller's.
 */
#include "session/held_direction.h"

#include "core/direction.h"

namespace slidora {

std::int32_t heldKeysDirection(std::int32_t direction, const DirectionKeys& keys) {
    if (keys.up) direction = dirUp;
    if (keys.down) direction = dirDown;
    if (keys.right) direction = dirRight;
    if (keys.left) direction = dirLeft;
    return direction;
}

}  // namespace slidora
