#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "solver/solver.h"
#include "core/state.h"

namespace slidora {

// What a stage asks of a player, as numbers a stage author can compare.
struct StageMeasures {
    // Every resting position the hero can reach from the start, with the game's own moves. A position
    // is where the hero rests, which items are gone and where the snowmen stand.
    std::uint64_t positions = 0;
    // Of those, the positions from which the stove can no longer be reached: only ReTry helps there.
    std::uint64_t deadEnds = 0;
    // Positions with a move that crushes the hero.
    std::uint64_t crushPositions = 0;
    // All positions were visited (the count stayed under the bound); the other counts are complete.
    bool complete = false;
    // Fewest moves that clear the stage; nullopt when it cannot be cleared.
    std::optional<int> fewestMoves;

    // The solver's answer, and what its best game does on the way.
    SolveReport solved;
    int bestMoves = 0;   // moves of the best game, the fewest among the equally good
    int pushes = 0;      // snowman pushes in the best game
    int throws = 0;      // spring throws in the best game
    int bottlesOnBoard = 0;

    // One number for the difficulty curve: StageQuality's, which counts thinking rather than length.
    int difficulty = 0;
};

// Positions the enumeration stores at most unless told otherwise.
constexpr std::uint64_t kDefaultMaxPositions = 2'000'000;

// Measures a freshly loaded stage. maxStates bounds the solver (0: its default bound).
StageMeasures measureStage(const GameState& start, std::uint64_t maxPositions = kDefaultMaxPositions,
                           std::uint64_t maxStates = 0);

// Every resting position the hero can reach from the start (position 0), and where each of the four
// moves (up, down, left, right) leads from it.
struct MoveGraph {
    static constexpr std::int32_t kClears = -2, kCrushes = -3;
    struct Move {
        std::int32_t to = 0;     // the next position (itself when the hero cannot move), or an end
        std::int32_t tiles = 0;  // tiles the move adds; for an end, as its result screen counts them
        std::int32_t items = 0;  // bottles and kerosene taken on the way
        std::int32_t score = 0;  // for an end: its score when no tile was moved before the move
    };
    std::vector<std::array<Move, 4>> moves;
    bool complete = false;  // every position was visited within the bound
};
constexpr char kGraphLetters[] = "UDLR";  // the moves of a MoveGraph position, in order

MoveGraph moveGraphOf(const GameState& start, std::uint64_t maxPositions = kDefaultMaxPositions);

// The board without the pillars that no game on the stage ever meets (none stops a slide or holds a
// snowman in place), among the cells for which mayChange(row, column) holds: every game plays exactly
// as before on a clearer board. nullopt when the positions exceed the bound.
std::optional<BoardArray> withoutIdlePillars(const GameState& start, const std::function<bool(int, int)>& mayChange,
                                             std::uint64_t maxPositions = kDefaultMaxPositions);

// The same for a stage file; nullopt with the reason when the game refuses the stage.
std::optional<StageMeasures> measureStageFile(const std::string& path, std::string* error,
                                              std::uint64_t maxPositions = kDefaultMaxPositions,
                                              std::uint64_t maxStates = 0);

// The measures as one JSON object on one line (no line break).
std::string measuresJson(const StageMeasures& m);

}  // namespace slidora
