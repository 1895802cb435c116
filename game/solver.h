#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/headless.h"
#include "game/state.h"

namespace slidora {

// One way a game on the stage can end.
struct SolvedEnd {
    PlayResult result = PlayResult::Playing;  // Success or Failure
    std::int32_t score = 0;                   // the settled score
    std::int32_t totalTiles = 0;              // the tiles and bottles the result screen shows:
    std::int32_t bottles = 0;                 //   the goal's tile and the hidden rest of its slide not counted
    std::string moves;                        // letters U D L R that play this game from the start
};

struct SolveReport {
    std::optional<SolvedEnd> best;         // the highest score of any end, success or failure
    std::optional<SolvedEnd> bestSuccess;  // the highest success score; none when the goal was not reached
    std::uint64_t states = 0;              // positions stored by the search
    bool provenOptimal = false;            // every position was searched: nothing better exists
};

// States the search stores at most when no bound is given; keeps its memory well under 2 GiB.
std::uint64_t defaultMaxStates(const GameState& start);

// Searches every game the stage allows from a freshly loaded state, moving with the game's own
// rules, for the best score of any end and the best success score. Stops storing new positions
// after maxStates (0: the default bound); the report then says the result is not proven.
SolveReport solveStage(const GameState& start, std::uint64_t maxStates = 0);

// The same for a stage file; nullopt with the reason when the game refuses the stage.
std::optional<SolveReport> solveStageFile(const std::string& path, std::uint64_t maxStates, std::string* error);

}  // namespace slidora
