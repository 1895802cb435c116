#include "core/history.h"

#include "core/direction.h"

namespace slidora {

namespace {

// A slide against the obstacle the hero rests at moves nothing (a held key makes many): no step
// of the route, nothing to take back. At most it brings a remark, which stays.
bool movedNothing(const GameState& before, const GameState& after) {
    GameState same = after;
    same.Direction = before.Direction;
    same.Blocked = before.Blocked;
    same.SlideTiles = before.SlideTiles;
    same.StoveNoKerosene = before.StoveNoKerosene;
    return same == before;
}

}  // namespace

void PlayHistory::clear() {
    before_.clear();
    route_.clear();
    undone_.clear();
}

void PlayHistory::play(Game& game, std::int32_t direction, Timeline* timeline) {
    if (letterOf(direction) == 0 || !game.inPlay()) return;
    if (slide(game, direction, timeline)) undone_.clear();
}

bool PlayHistory::slide(Game& game, std::int32_t direction, Timeline* timeline) {
    before_.push_back(game.state());
    route_ += letterOf(direction);
    game.MoveHero(direction, timeline);
    if (movedNothing(before_.back(), game.state())) {
        before_.pop_back();
        route_.pop_back();
        return false;
    }
    return true;
}

bool PlayHistory::canUndo(const Game& game) const {
    const GameState& s = game.state();
    return !before_.empty() && s.StageLoaded == 1 && s.GoalReached == 0;
}

bool PlayHistory::undo(Game& game) {
    if (!canUndo(game)) return false;
    game.TakeBack(before_.back());
    before_.pop_back();
    undone_ += route_.back();
    route_.pop_back();
    return true;
}

bool PlayHistory::canRedo(const Game& game) const { return !undone_.empty() && game.inPlay(); }

bool PlayHistory::redo(Game& game, Timeline* timeline) {
    if (!canRedo(game)) return false;
    const char letter = undone_.back();
    undone_.pop_back();
    slide(game, *directionOfLetter(letter), timeline);
    return true;
}

}  // namespace slidora
