#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tiles.h"

namespace slidora {

// A stage as its file holds it: 484 cells row by row, then the best score.
struct StageData {
    BoardArray cells{};  // tile code per cell; -1 for a character that is not a digit
    // The characters each cell was read from (one Shift-JIS character, one or two bytes),
    // so a cell that is not a digit is written back unchanged and never shifts the board.
    std::array<std::array<std::string, kBoardSize>, kBoardSize> cellText;
    std::int32_t bestScore = -1;  // -1: never finished
};

// The file's text split into positions: lines (ended by CR LF, LF or CR) joined back with CR LF,
// reading stopped at a NUL, each Shift-JIS character one position.
std::vector<std::string> stagePositions(std::string_view bytes);

// Reads a stage from the file's bytes. A text shorter than the board is refused with a reason.
std::optional<StageData> parseStage(std::string_view bytes, std::string* error = nullptr);

// The file content for a stage and a best score: one line and CR LF.
std::string formatStage(const StageData& stage, std::int32_t bestScore);

// File access. Errors come back as one line naming the file and the system's reason.
std::optional<StageData> readStageFile(const std::string& path, std::string* error);
// Replaces the file atomically, keeping its permissions; the old file stays whole on failure.
bool writeStageFile(const std::string& path, const std::string& content, std::string* error);

}  // namespace slidora
