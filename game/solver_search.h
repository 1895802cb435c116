#pragma once

// The best-first search behind solvePosition: positions are taken in order of an upper bound on
// the score any game from them can still end with, so a position is only ever searched while
// it could still beat the best end found.

#include "game/solver.h"

namespace slidora::solver {

SolveReport searchBest(const GameState& position, const SolveOptions& options);
std::uint64_t bytesPerState(const GameState& position);

}  // namespace slidora::solver
