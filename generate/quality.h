#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "generate/measure.h"

namespace slidora {

// The best games of a stage within a number of moves, worked out on its whole move graph.
struct RouteValues {
    // best[k], bestSuccess[k]: the best score of any end, and of a clear, in at most k moves; nullopt
    // while no game of that length ends. The last entry holds for any length.
    std::vector<std::optional<std::int32_t>> best, bestSuccess;
    // The fewest moves that make the best score, and the best clear, and one game of each.
    int bestMoves = 0, bestSuccessMoves = 0;
    std::string bestGame, bestSuccessGame;
    // The walk kept every layer it needed; false for a graph too big to walk move by move, whose
    // figures above are then left empty.
    bool complete = false;

    std::optional<std::int32_t> within(int moves, bool success = false) const;
    std::optional<std::int32_t> overall(bool success = false) const { return within(1 << 30, success); }
};

RouteValues routeValuesOf(const MoveGraph& graph);

// One element a player meets: a snowman, spring, item or a pillar standing alone.
struct ElementPart {
    int row = 0, column = 0;
    std::int32_t tile = 0;
    // The best score and best clear with the element turned into floor, and into a pillar (a pillar
    // only into floor); nullopt where the stage cannot be ended, or cleared, that way.
    std::optional<std::int32_t> bestAsFloor, bestSuccessAsFloor, bestAsPillar, bestSuccessAsPillar;
    bool takesPart = false;  // one of them differs from the stage's own
};

// How well a stage rewards thinking over grinding.
struct StageQuality {
    bool complete = false;  // the move graph is whole; the figures below are proven
    std::optional<std::int32_t> best, bestSuccess;
    int bestMoves = 0;
    std::string bestGame, bestSuccessGame;
    // The best game of at most half the best game's moves, and how much the best game beats it, as a
    // share of the best score (the star's margin).
    std::optional<std::int32_t> halfBest;
    double margin = 0;
    // Along the best game: decisions where every obvious move (one that takes an item or clears now)
    // loses score, and the losing moves that lead into a dead end or a crush.
    int misleadingDecisions = 0;
    int trapMoves = 0;
    std::uint64_t positions = 0;
    // One number for how much thinking the stage asks: 10 a misleading decision, 3 a trap move,
    // 4 a doubling of the positions.
    int difficulty = 0;
    std::vector<ElementPart> elements;

    int idleElements() const;
};

// isolated: a pillar inside the border with no pillar beside it.
bool isLonePillar(const BoardArray& board, int row, int column);

StageQuality qualityOf(const GameState& start, bool withElements = true,
                       std::uint64_t maxPositions = kDefaultMaxPositions);

std::string qualityJson(const StageQuality& q);

}  // namespace slidora
