#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/headless.h"
#include "core/state.h"

namespace slidora {

// One way a game can end.
struct SolvedEnd {
    PlayResult result = PlayResult::Playing;  // Success or Failure
    std::int32_t score = 0;                   // the settled score
    std::int32_t totalTiles = 0;              // the tiles and bottles the result screen shows:
    std::int32_t bottles = 0;                 //   the goal's tile and the hidden rest of its slide not counted
    std::string moves;                        // letters U D L R that play this game from the position searched
};

// Why a search ended before it had looked at everything that could matter.
enum class SolveStop {
    None,         // it finished: the answers are proven
    StateBound,   // it stored as many positions as it was allowed
    MemoryBound,  // the next positions would have taken more memory than it was allowed
    OutOfMemory,  // the system refused memory
    Cancelled,    // the caller asked it to stop
    TimeBound,    // it ran to the deadline it was given
};

struct SolveReport {
    std::optional<SolvedEnd> best;         // the highest score of any end, success or failure
    std::optional<SolvedEnd> bestSuccess;  // the highest success score; none when the goal was not reached
    std::uint64_t states = 0;              // positions stored by the search
    bool provenOptimal = false;            // nothing better than best and bestSuccess exists
    SolveStop stop = SolveStop::None;
    // Proven upper bounds: no game from the position ends with a higher score, or clears the
    // stage with a higher score. Equal to the best found when proven; none when no game can end
    // (or be cleared) at all.
    std::optional<std::int32_t> upperBound;
    std::optional<std::int32_t> successUpperBound;

    // Whether the stage can still be cleared from the position: nullopt when the search
    // stopped before it could tell.
    std::optional<bool> clearable() const {
        if (bestSuccess) return true;
        if (!successUpperBound) return false;
        return std::nullopt;
    }
};

// What a running search has found so far.
struct SolveProgress {
    std::uint64_t states = 0;              // positions stored
    std::uint64_t bytes = 0;               // memory the search holds
    std::optional<std::int32_t> best;      // the best score found so far
    std::optional<std::int32_t> upperBound;  // no end scores more; falls toward best as the search goes on
};

struct SolveOptions {
    std::uint64_t maxStates = 0;  // positions stored at most; 0: no bound but memory
    std::uint64_t maxBytes = 0;   // memory the search may hold; 0: defaultSolverBytes()
    std::stop_token stop;         // a stop request ends the search with what it found so far
    // Past this time the search ends as a stop request would, with the best found so far: a hint
    // on a stage too big to prove still has a slide to offer, marked as not proven.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Threads the search uses, the caller's among them; 0: one for each core. The answers are
    // the same for every count: only a stop, a deadline or the system refusing memory, which
    // come at a moment, make them depend on how fast the search went.
    unsigned threads = 1;
    // Called from the searching thread every so often, and once at the end.
    std::function<void(const SolveProgress&)> progress;
};

// The memory a search holds at most unless told otherwise.
std::uint64_t defaultSolverBytes();
// About the memory a search from the position takes for each position it stores.
std::uint64_t solverBytesPerState(const GameState& position);
// The memory this machine can give a search now: what the system reports available, less a margin.
std::uint64_t availableSolverBytes();

// Searches every game from a position at rest (board, hero, kerosene, counters as the game holds
// them), moving with the game's own rules, for the best score of any end and the best success
// score. Safe to run on any thread; each call keeps its own state.
SolveReport solvePosition(const GameState& position, const SolveOptions& options = {});

// The same from a freshly loaded stage, with at most maxStates positions (0: no bound but memory).
SolveReport solveStage(const GameState& start, std::uint64_t maxStates = 0);

// The same for a stage file; nullopt with the reason when the game refuses the stage.
std::optional<SolveReport> solveStageFile(const std::string& path, const SolveOptions& options, std::string* error);
std::optional<SolveReport> solveStageFile(const std::string& path, std::uint64_t maxStates, std::string* error);

// Can the stove still be reached from a position? A search of its own, cheaper than solving:
// bottles count only where they stop a snowman.
enum class Reach { Yes, No, Unknown };
struct ReachReport {
    Reach stove = Reach::Unknown;  // Unknown: the search stopped before it could tell
    std::string moves;             // when Yes: moves that reach the stove
    std::uint64_t states = 0;      // positions stored
};
ReachReport canReachStove(const GameState& position, const SolveOptions& options = {});

// After a search from the position that stored this many positions: what it freed goes back to the
// system when that is much. solvePosition does it itself; a caller of canReachStove does it after.
void giveBackSearchMemory(const GameState& position, std::uint64_t states);

}  // namespace slidora
