#include "game/solver_rules.h"

namespace slidora::solver {

HeadlessMove::HeadlessMove() : game_(host_) {
    host_.s = &game_.s;
    game_.stageWrites = false;
}

MoveOutcome HeadlessMove::move(std::int32_t direction) {
    GameState& s = game_.s;
    host_.shown = false;
    game_.settlement = {};
    s.Direction = direction;
    game_.MoveHero();
    s.Direction = dirWaiting;
    settleAfterMove(game_);

    if (s.GoalReached == 1) return {PlayResult::Success, game_.settlement.score, host_.tiles, host_.bottles};
    if (s.Crushed == 1) return {PlayResult::Failure, game_.settlement.score, s.TotalTiles, s.BottleCount};
    return {};
}

}  // namespace slidora::solver
