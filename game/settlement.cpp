#include "game/game.h"

namespace slidora {

void Game::settle(std::int32_t score, bool better, Timeline* timeline) {
    settlement_ = {true, score, better, false, s_.TotalTiles, s_.BottleCount, {}};
    if (!better || !stageWrites) return;
    std::string error;
    settlement_.written = SaveStage(score, &error);
    if (settlement_.written || error.empty()) return;
    settlement_.writeError = error;
    if (timeline) timeline->writeFailed(error);
}

void Game::SettleSuccess(Timeline* timeline) {
    s_.KeepsBest = stageWrites ? 1 : 0;
    // The score as the success screen shows it: the goal tile is not counted yet.
    const std::int32_t score = successScore(s_);
    // BestScore keeps the value the game started with; the next load reads the new one back.
    settle(score, isBetterScore(score, s_.BestScore), timeline);
}

void Game::GameOver(Timeline* timeline) {
    if (timeline) {
        timeline->cue(Cue::Crush);
        timeline->cue(Cue::GameOverEffect);
    }
    // The failure screen compares the failure score with BestScore before it changes below.
    s_.KeepsBest = stageWrites ? 1 : 0;
    frame(timeline, Shot::FailureScreen);
    s_.EndPhase = 1;

    const std::int32_t score = failureScore(s_);
    const bool better = isBetterScore(score, s_.BestScore);
    if (better) s_.BestScore = score;
    settle(score, better, timeline);
    frame(timeline, Shot::CrushedHero);
}

}  // namespace slidora
