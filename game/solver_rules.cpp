#include "game/solver_rules.h"

namespace slidora::solver {

HeadlessMove::HeadlessMove() { game_.stageWrites = false; }

MoveOutcome HeadlessMove::move(std::int32_t direction) {
    game_.restore(state_);
    game_.MoveHero(direction);
    state_ = game_.state();
    // The settlement notes what the result screen shows: a success counts neither the goal's tile
    // nor the unseen rest of the slide.
    const Game::Settlement& end = game_.settlement();
    if (state_.GoalReached == 1) return {PlayResult::Success, end.score, end.tiles, end.bottles};
    if (state_.Crushed == 1) return {PlayResult::Failure, end.score, end.tiles, end.bottles};
    return {};
}

}  // namespace slidora::solver
