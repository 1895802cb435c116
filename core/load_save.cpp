/*
 * Sets up a game's state from a stage and swaps in earlier positions. Loading leaves StageLoaded
 * at 0, so inPlay() stays false until StartPlay sets it. TakeBack then replaces the state whole,
 * except for the pause and best score.
 */
#include "core/game.h"

namespace slidora {

bool Game::LoadStage(const std::string& path, std::string* error) {
    auto stage = readStageFile(path, error);
    if (!stage) return false;
    LoadStageData(std::move(*stage), path);
    return true;
}

void Game::LoadStageData(StageData stage, const std::string& path) {
    stagePath_ = path;
    stage_ = std::move(stage);

    GameState& s = s_;
    GameState::fillBoard(s.Board, tcFloor);
    GameState::fillBoard(s.StageBoard, tcFloor);
    s.SpringFlight = s.StageLoaded = s.Direction = s.SlideTiles = s.TotalTiles = 0;
    s.Crushed = s.GoalReached = s.Blocked = s.HasKerosene = s.StoveNoKerosene = 0;
    // Zero is also the top-left cell's position, so hasLandingMarker checks the tile there instead
    // of trusting the coordinates.
    s.LandingX = s.LandingY = s.BottleCount = s.BottleJustTaken = 0;
    s.EndPhase = s.CrushSlide = 0;
    s.BestScore = stage_.bestScore;
    settlement_ = {};

    // Column-outer scan: with several start (or landing) cells the last one met wins.
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row) {
            const std::int32_t v = stage_.cells[row][column];
            s.StageBoard[row][column] = v;
            s.Board[row][column] = v;
            if (v == tcStart) {
                s.HeroX = kCellPixels * column;
                s.HeroY = kCellPixels * row;
            }
            if (v == tcLanding) {
                s.LandingX = kCellPixels * column;
                s.LandingY = kCellPixels * row;
            }
        }
}

void Game::StartPlay() {
    s_.StageLoaded = 1;
    s_.Direction = dirWaiting;
    s_.Paused = 0;
}

void Game::TakeBack(const GameState& before) {
    GameState s = before;
    // The pause and what the files already hold stay as they are now.
    s.Paused = s_.Paused;
    // GameOver may have raised it since: if a crush lifted 500 to 700, taking it back keeps 700,
    // and a later 600 is no new best.
    s.BestScore = s_.BestScore;
    s_ = s;
    // The settlement belonged to the slide now undone.
    settlement_ = {};
}

void Game::Pause() { s_.Paused = 1; }
void Game::Continue() { s_.Paused = 0; }

}  // namespace slidora
