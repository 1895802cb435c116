#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"

namespace slidora {

// The slides of one game, so the player can take them back and play them again. Every slide the
// player makes goes through here; the position before it is kept whole, so taking it back is exact.
class PlayHistory {
public:
    // A new game: nothing to take back or redo.
    void clear();

    // A slide the player chose: played by the rules and remembered; what was taken back is forgotten.
    // A slide that moves nothing (into the obstacle the hero rests at) is played but not kept.
    // A new best score it settles is written, with route(), by whoever plays (see best_score.h).
    void play(Game& game, std::int32_t direction, Timeline* timeline = nullptr);

    // A slide can be taken back while the game waits for a direction, and after a crush; never after
    // the goal, which ends the game for good.
    bool canUndo(const Game& game) const;
    bool undo(Game& game);
    // The slide last taken back, played again, while no other slide was made since.
    bool canRedo(const Game& game) const;
    bool redo(Game& game, Timeline* timeline = nullptr);

    // The slides that made the position, as letters U D L R.
    const std::string& route() const { return route_; }

private:
    // False for a slide that moved nothing, which is not kept.
    bool slide(Game& game, std::int32_t direction, Timeline* timeline);

    std::vector<GameState> before_;  // the position before each slide of the route
    std::string route_;
    std::string undone_;             // slides taken back, the last taken back last
};

}  // namespace slidora
