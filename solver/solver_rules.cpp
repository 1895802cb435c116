#include "solver/solver_rules.h"

namespace slidora::solver {

MoveOutcome HeadlessMove::move(std::int32_t direction) {
    game_.MoveHero(direction);
    const GameState& after = game_.state();
    // The settlement's tiles and bottles are the result screen's: a success counts neither the
    // goal's tile nor the unseen rest of the slide.
    const Game::Settlement& end = game_.settlement();
    if (after.GoalReached == 1) return {PlayResult::Success, end.score, end.tiles, end.bottles};
    if (after.Crushed == 1) return {PlayResult::Failure, end.score, end.tiles, end.bottles};
    return {};
}

}  // namespace slidora::solver
