#include "stage/best_score.h"

#include <utility>

#include "stage/replay.h"

namespace slidora {

BestScoreWrite stageWriteOf(const Game& game, std::int32_t score, const std::string& route) {
    BestScoreWrite write{game.stagePath(), game.stage(), score, route};
    write.stage.cells = game.state().StageBoard;  // items taken and a moved hero never reach the file
    return write;
}

std::optional<BestScoreWrite> bestScoreWriteOf(const Game& game, const std::string& route, bool hinted) {
    const Game::Settlement& end = game.settlement();
    if (!end.done || game.stagePath().empty()) return std::nullopt;
    if (end.better) {
        BestScoreWrite write = stageWriteOf(game, end.score, route);
        write.hinted = hinted;
        return write;
    }
    if (hinted || route.empty() || end.score != game.state().BestScore) return std::nullopt;
    BestScoreWrite write = stageWriteOf(game, end.score, route);
    write.replayOnly = true;
    return write;
}

BestScoreKept BestScoreFiles::keep(const BestScoreWrite& write) {
    if (write.replayOnly) {
        // The stage file already holds this score; saveReplay keeps a route without help over a helped one.
        const ReplaySaveResult replay = saveReplay(write.stagePath, {write.route, write.score, false});
        if (replay.outcome == ReplaySave::LeftAlone &&
            std::exchange(replayLeftAloneTold_, replayPathOf(write.stagePath)) == replayPathOf(write.stagePath))
            return {};
        return {false, replay.message};
    }
    const StageSaveResult saved = saveBestScore(write.stagePath, write.stage, write.score);
    switch (saved.outcome) {
    case StageSave::Written: break;
    case StageSave::KeptBetter: return {};
    case StageSave::LeftAlone:
        // Said once per file: every later game on it would only repeat it.
        if (std::exchange(stageLeftAloneTold_, write.stagePath) == write.stagePath) return {};
        return {false, saved.message};
    case StageSave::Failed: return {false, saved.message};
    }
    // The stage file holds the new best score now; its route goes beside it.
    if (write.route.empty()) return {true, {}};
    const ReplaySaveResult replay = saveReplay(write.stagePath, {write.route, write.score, write.hinted});
    if (replay.outcome == ReplaySave::LeftAlone &&
        std::exchange(replayLeftAloneTold_, replayPathOf(write.stagePath)) == replayPathOf(write.stagePath))
        return {true, {}};
    return {true, replay.message};
}

}  // namespace slidora
