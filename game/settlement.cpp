#include "game/game.h"

namespace slidora {

void Game::SettleSuccess() {
    // The score as the success screen shows it: the goal tile is not counted yet.
    const std::int32_t score = successScore();
    const bool better = isBetter(score, s.BestScore);
    settlement = {true, score, better};
    // BestScore keeps the value the game started with; the next load reads the new one back.
    if (better && stageWrites) SaveStage(score);
}

void Game::GameOver() {
    host_.cue(Cue::Crush);
    host_.endGame();
    host_.cue(Cue::GameOverEffect);
    // The failure screen compares the failure score with BestScore before it changes below.
    host_.showFailureScreen();
    s.EndPhase = 1;

    const std::int32_t score = failureScore();
    const bool better = isBetter(score, s.BestScore);
    settlement = {true, score, better};
    if (better) {
        s.BestScore = score;
        if (stageWrites) SaveStage(score);
    }
}

}  // namespace slidora
