#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tiles.h"

namespace slidora {

// The most a stage file may hold: far beyond any stage, so a larger file is no stage and is not read.
constexpr std::size_t kMaxStageFileBytes = std::size_t{1} << 20;

// A stage as its file holds it: 484 cells row by row, then the best score.
struct StageData {
    BoardArray cells{};  // tile code per cell; -1 for a character that is not a digit
    // The characters each cell was read from (one Shift-JIS character, one or two bytes),
    // so a cell that is not a digit is written back unchanged and never shifts the board.
    std::array<std::array<std::string, kBoardSize>, kBoardSize> cellText;
    std::int32_t bestScore = -1;  // -1: never finished
    std::string scoreText;        // the score field as the file holds it
    // Why the game would not keep a best score in the file it was read from; empty when it would.
    std::string writeBackProblem;
};

// The file's text split into positions: lines (ended by CR LF, LF or CR) joined back with CR LF,
// reading stopped at a NUL, each Shift-JIS character one position.
std::vector<std::string> stagePositions(std::string_view bytes);

// Reads a stage from the file's bytes. A text shorter than the board is refused with a reason.
std::optional<StageData> parseStage(std::string_view bytes, std::string* error = nullptr);

// The file content for a stage and a best score: one line and CR LF.
std::string formatStage(const StageData& stage, std::int32_t bestScore);
// The board part of that line.
std::string formatBoard(const StageData& stage);

// The game writes a best score only over a file that is what it writes itself for this stage,
// apart from the score and the line break: the board as formatBoard writes it, then a score as the
// game writes it or none, then CR LF, LF, CR or nothing. Anything else (notes, a second line, a
// blank after the score, another board) is someone else's, and stays as it is.
// Returns why a file of these bytes is not such a file; empty when it is.
std::string whyNotWrittenBack(std::string_view bytes, const StageData& stage);

// Text from a file for a one-line message: control characters as escapes (\r, \n, \t, \xHH).
std::string escapedText(std::string_view text);

// File access. Errors come back as one line naming the file and the reason.
std::optional<StageData> readStageFile(const std::string& path, std::string* error);
// For command-line tools: a stage path that names the program's standard input while that is a
// pipe reads the pipe once. The game itself never waits on a pipe.
void acceptStandardInputStages(bool accept);

// The settlement's write: the file is read again, and the new best score is written only when the
// file still is what the game writes for the loaded stage and holds a lower score.
enum class StageSave {
    Written,
    KeptBetter,  // the file holds this score or a better one already (another game wrote it)
    LeftAlone,   // the file is not, or no longer, one the game writes: nothing written
    Failed,      // the file could not be read or written; it is as it was
};
struct StageSaveResult {
    StageSave outcome = StageSave::Failed;
    std::string message;  // for the player, for LeftAlone and Failed
};
StageSaveResult saveBestScore(const std::string& path, const StageData& loaded, std::int32_t bestScore);

}  // namespace slidora
