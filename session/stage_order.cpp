#include "session/stage_order.h"

#include <filesystem>
#include <system_error>

#include "core/rule_numbers.h"
#include "stage/play_moves.h"
#include "stage/replay.h"
#include "stage/stage_file.h"

namespace slidora {

std::optional<std::size_t> placeOf(const std::vector<std::string>& stages, const std::string& path) {
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i] == path) return i;
    // The file dialog and the stage list may spell one file two ways.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        std::error_code error;
        if (std::filesystem::equivalent(stages[i], path, error)) return i;
    }
    return std::nullopt;
}

StageStanding standingOf(const std::string& stagePath, std::optional<std::int32_t> provenBest) {
    StageStanding standing;
    std::string error;
    const std::optional<StageData> stage = readStageFile(stagePath, &error);
    if (!stage) return standing;
    standing.readable = true;
    standing.best = stage->bestScore;
    if (standing.best == -1) return standing;
    // The replay tells how the best game ended, and whether a hint helped it; only one of exactly
    // the best score counts.
    std::optional<bool> clearedByReplay;
    bool hinted = false;
    if (const auto replay = readReplayFile(replayPathOf(stagePath), &error); replay && replay->score == standing.best) {
        const auto played = playMoves(stagePath, replay->moves, false, &error);
        if (played && played->score == standing.best && played->result != PlayResult::Playing) {
            clearedByReplay = played->result == PlayResult::Success;
            hinted = replay->hinted;
        }
    }
    const bool atBest = provenBest && standing.best == *provenBest;
    standing.star = atBest && !hinted;
    // A best game helped by a hint earns no star: it counts as cleared only when it was a clear.
    if (standing.star) {
        standing.cleared = true;
    } else if (clearedByReplay) {
        standing.cleared = *clearedByReplay;
    } else {
        // No replay to tell: a crush scores at most every bottle less the tiles of the slide that
        // crushed, so anything above was a clear.
        int bottles = 0;
        for (const auto& row : stage->cells)
            for (const std::int32_t cell : row) bottles += cell == tcBottle ? 1 : 0;
        standing.cleared = standing.best > failureScore(bottles, kCrushFrom);
    }
    return standing;
}

SetTotals StageOrder::totalsBeside(const std::string& path) {
    SetTotals totals;
    for (const std::string& stage : stagesBeside(path)) {
        const StageStanding standing = standingOf(stage, introOf(stage).provenBest);
        if (!standing.readable) continue;
        ++totals.stages;
        totals.cleared += standing.cleared ? 1 : 0;
        totals.stars += standing.star ? 1 : 0;
        if (standing.best != -1) totals.score += standing.best;
    }
    return totals;
}

}  // namespace slidora
