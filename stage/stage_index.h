#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tiles.h"

namespace slidora {

// A short, stable name for a board's content: the same 484 cells always give the same key, any
// change gives another (FNV-1a, 16 hex digits). The best score in the file is not part of it.
std::string boardKey(const BoardArray& board);

// One stage of the shipped set, as the index file beside the stages lists it, in playing order.
struct StageIndexEntry {
    std::string file;     // the stage file's name in the folder
    std::string titleJa;  // the titles as the stage list shows them
    std::string titleEn;
    std::string board;    // boardKey of the stage the measures belong to
    // The measures of the stage (slidora-stage stats): the proven best score of any game and of a
    // clear, the best game's moves, tiles, bottles, pushes and throws, the fewest moves of a clear,
    // the positions that can be reached, how many of them are dead ends or a move from a crush, and
    // the difficulty they add up to.
    std::int32_t bestScore = 0, bestSuccessScore = 0;
    int moves = 0, tiles = 0, bottles = 0, pushes = 0, throws = 0, fewestMoves = 0;
    std::uint64_t positions = 0, deadEnds = 0, crushSpots = 0;
    int difficulty = 0;
    // The chapter the stage belongs to, and the rule it brings, said in the speech box as a game on it
    // starts (empty for a stage that brings none).
    std::string chapterJa, chapterEn;
    std::string noteJa, noteEn;
};

// The index file: UTF-8 text, one stage per line, fields separated by tabs in the order of
// StageIndexEntry (the last four may be left out together: an older index); lines starting with '#' and empty lines are skipped. nullopt with the line
// and the reason for a line that does not read.
std::optional<std::vector<StageIndexEntry>> parseStageIndex(std::string_view text, std::string* error = nullptr);

// The line of an entry, without the line break.
std::string formatStageIndexLine(const StageIndexEntry& entry);

}  // namespace slidora
