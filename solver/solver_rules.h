#pragma once

// The solver's one way into the rules: a whole move of the hero, played headless on a state,
// with what the move settled. Everything the solver knows about how the game moves comes
// through here, so the rules stay in one place.

#include <cstdint>

#include "core/game.h"
#include "core/headless.h"

namespace slidora::solver {

struct MoveOutcome {
    PlayResult result = PlayResult::Playing;  // Success or Failure when the move ended the game
    std::int32_t score = 0;                   // the settled score of an ending move
    std::int32_t shownTiles = 0;              // tiles and bottles as the result screen shows them
    std::int32_t shownBottles = 0;
};

class HeadlessMove {
public:
    HeadlessMove() = default;
    HeadlessMove(const HeadlessMove&) = delete;
    HeadlessMove& operator=(const HeadlessMove&) = delete;

    // The state the next move is played on; set it to a position at rest and in play.
    GameState& state() { return game_.s_; }
    // Plays one move (dirUp, dirDown, dirLeft or dirRight) on state(), which then holds the
    // position after it, and settles the game when the move ended it, as the game flow would.
    MoveOutcome move(std::int32_t direction);

private:
    Game game_;
};

}  // namespace slidora::solver
