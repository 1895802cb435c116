#pragma once

// The best-first search behind solvePosition: positions are taken in order of an upper bound on
// the score any game from them can still end with, so a position is only ever searched while
// it could still beat the best end found.

#include "solver/solver.h"

namespace slidora::solver {

// When the search weighs the hardest bottles: after storing this many positions, then again
// after that many; and when it looks ahead for a good end. Tests do all at once, so that small
// stages go through the same bounds and the same look ahead.
// The places are mapped before the search when there are at most mostPlaces of them (about half
// a second). A search that still runs after lateMapAfter positions maps them then, as many as
// its memory allows: on a stage of many places that is what makes a long search close in.
// A search that runs far longer makes a second, wider pass after widePassAfter positions.
// Positions are taken from the queue in batches of one for every positionsPerTaken stored, and a
// batch of at least batchForTeam is played on every thread.
struct Tuning {
    std::uint32_t weighAfter = 20000;
    std::uint32_t weighAgainAfter = 2000000;
    std::uint32_t firstPassAfter = 300000;
    std::uint32_t mostPlaces = 50000;
    std::uint32_t lateMapAfter = 300000;
    std::uint32_t widePassAfter = 2000000;
    std::uint32_t positionsPerTaken = 64;
    std::uint32_t batchForTeam = 64;
};

SolveReport searchBest(const GameState& position, const SolveOptions& options, const Tuning& tuning = {});
std::uint64_t bytesPerState(const GameState& position);

}  // namespace slidora::solver
