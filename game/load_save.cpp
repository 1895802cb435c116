#include "game/game.h"

namespace slidora {

bool Game::LoadStage(const std::string& path, std::string* error) {
    stagePath_ = path;

    // The reset happens first, so a stage that cannot be read leaves an empty, all-floor game.
    GameState::fillBoard(s.Board, tcFloor);
    GameState::fillBoard(s.StageBoard, tcFloor);
    s.SpringFlight = s.StageLoaded = s.Direction = s.SlideTiles = s.TotalTiles = 0;
    s.Crushed = s.GoalReached = s.Blocked = s.HasKerosene = s.StoveNoKerosene = 0;
    s.LandingX = s.LandingY = s.BottleCount = s.BottleJustTaken = 0;
    s.KeroseneIconShown = s.BottleIconShown = s.BestScore = s.EndPhase = 0;

    auto stage = readStageFile(path, error);
    if (!stage) return false;
    stage_ = std::move(*stage);
    s.BestScore = stage_.bestScore;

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
    return true;
}

bool Game::SaveStage(std::int32_t bestScore) {
    StageData out = stage_;
    out.cells = s.StageBoard;
    const StageSaveResult saved = saveBestScore(stagePath_, out, bestScore);
    switch (saved.outcome) {
    case StageSave::Written: return true;
    case StageSave::KeptBetter: return false;
    case StageSave::LeftAlone:
        // Said once per file: every later game on it would only repeat it.
        if (leftAloneTold_ != stagePath_) host_.reportError(saved.message);
        leftAloneTold_ = stagePath_;
        return false;
    case StageSave::Failed: break;
    }
    host_.reportError(saved.message);
    return false;
}

}  // namespace slidora
