#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace slidora {

// The codes `Direction` holds: -1 while the game waits for a move, else the move's direction.
enum Direction : std::int32_t { dirWaiting = -1, dirUp = 0, dirDown = 1, dirRight = 2, dirLeft = 3 };

// The four moves in the order every search tries them, and so breaks its ties: up, down, left,
// right.
constexpr std::array<Direction, 4> kMoveDirections = {dirUp, dirDown, dirLeft, dirRight};

// A move's letter as routes, replays and the command line write it; 0 for anything that is no move.
constexpr char letterOf(std::int32_t direction) {
    switch (direction) {
    case dirUp: return 'U';
    case dirDown: return 'D';
    case dirLeft: return 'L';
    case dirRight: return 'R';
    default: return 0;
    }
}

// The move a letter stands for; nullopt for any other character.
constexpr std::optional<Direction> directionOfLetter(char letter) {
    for (const Direction d : kMoveDirections)
        if (letterOf(d) == letter) return d;
    return std::nullopt;
}

// Row and column steps of a move; both 0 for waiting or any other value.
constexpr int rowStep(std::int32_t direction) { return direction == dirUp ? -1 : direction == dirDown ? 1 : 0; }
constexpr int columnStep(std::int32_t direction) { return direction == dirLeft ? -1 : direction == dirRight ? 1 : 0; }

}  // namespace slidora
