#include "core/game.h"

namespace slidora {

void Game::settle(std::int32_t score, bool better) { settlement_ = {true, score, better, s_.TotalTiles, s_.BottleCount}; }

void Game::SettleSuccess(Timeline* /*timeline: a success shows no frame of its own*/) {
    // The score as the success screen shows it: the goal tile is not counted yet.
    const std::int32_t score = successScore(s_);
    // BestScore keeps the value the game started with; the next load reads the new one back.
    settle(score, isBetterScore(score, s_.BestScore));
}

void Game::GameOver(Timeline* timeline) {
    if (timeline) {
        timeline->cue(Cue::Crush);
        timeline->cue(Cue::GameOverEffect);
    }
    // The failure screen compares the failure score with BestScore before it changes below.
    frame(timeline, Shot::FailureScreen);
    s_.EndPhase = 1;

    const std::int32_t score = failureScore(s_);
    const bool better = isBetterScore(score, s_.BestScore);
    if (better) s_.BestScore = score;
    settle(score, better);
    frame(timeline, Shot::CrushedHero);
}

}  // namespace slidora
