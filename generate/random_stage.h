#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/tiles.h"

namespace slidora {

enum class Difficulty { Easy, Medium, Hard, Expert };
// The board is always 22 by 22; the size is the playing area inside its border of pillars.
enum class StageSize { Small, Medium, Large };

// "easy", "medium", ...: the words of the tool's options and of kept stages' names.
std::string_view difficultyWord(Difficulty d);
std::string_view sizeWord(StageSize s);
std::optional<Difficulty> difficultyOfWord(std::string_view word);
std::optional<StageSize> sizeOfWord(std::string_view word);

// What a stage of one difficulty asks, in one table for every size: the tiles it starts from and the
// band its proven measures must fall in.
struct DifficultyBand {
    int bottlesLow, bottlesHigh;
    int snowmenLow, snowmenHigh;
    int springsLow, springsHigh;
    int keroseneInPercent;  // how often the stove starts unlit, with a kerosene can to fetch
    int pillarPercent;      // scattered pillars, of the open area
    int movesLow, movesHigh;            // of the best game
    int difficultyLow, difficultyHigh;  // the index's difficulty figure
    int climbSteps;                     // changes tried on each candidate
};
const DifficultyBand& bandOf(Difficulty d);
// Rows and columns of the open area.
int openSideOf(StageSize s);

struct RandomStageRequest {
    std::uint64_t seed = 0;
    Difficulty difficulty = Difficulty::Medium;
    StageSize size = StageSize::Medium;
};

struct RandomStage {
    BoardArray board{};
    std::int32_t bestScore = 0;    // proven by the solver
    std::int32_t bestSuccess = 0;  // the best clear, proven; equals bestScore on every stage made here
    int bestMoves = 0;
    int difficulty = 0;            // the figure the band was held to
    std::uint64_t positions = 0;   // resting positions of the whole stage
    int candidates = 0;            // boards tried before this one held
};

// Called often while a candidate is looked at, with how many were tried before it; returning false
// stops the search.
using GenerateProgress = std::function<bool(int tried)>;

// The stage a seed, difficulty and size make: the same on every machine and in the browser, since
// only integer arithmetic of our own decides it. nullopt when stopped by progress, or when no
// candidate of twenty thousand held the band (no seed of the table's bands has come near it).
std::optional<RandomStage> generateRandomStage(const RandomStageRequest& request,
                                               const GenerateProgress& progress = {});

// Today's stage: the local date as YYYYMMDD is the seed, at medium difficulty and size.
RandomStageRequest todaysStageRequest(int year, int month, int day);

// A fingerprint of a board for the golden table: FNV-1a over its 484 codes, row by row.
std::uint64_t boardHash(const BoardArray& board);

// The stage file's content for a new stage: the board and a line break, no best score yet.
std::string randomStageFileContent(const BoardArray& board);

// "random-medium-12345.ST2", "today-2026-12-19.ST2".
std::string randomStageFileName(const RandomStageRequest& request);
std::string todaysStageFileName(int year, int month, int day);

}  // namespace slidora
