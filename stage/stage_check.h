#pragma once

#include <array>
#include <string>
#include <vector>

#include "stage/stage_file.h"

namespace slidora {

struct BoardCell {
    int row = 0, column = 0;
    bool operator==(const BoardCell&) const = default;
};

// What a stage's board holds that its author should know about, found in the game's own scan order
// (column by column), so the last cell of each list is the one the game uses.
struct StageCells {
    std::array<int, 10> counts{};  // cells of each tile code
    std::vector<BoardCell> starts, landings, springs, stoves, notDigits, openBorder;
};
StageCells findStageCells(const StageData& stage);

// "(row R, column C)", and a list of them cut short with "and N more".
std::string cellName(BoardCell cell);
std::string cellList(const std::vector<BoardCell>& cells);

// The board's problems as `slidora-stage check` reports them, one line each, in its order: no start,
// several starts or landing markers, springs without a landing marker, a landing marker in the top
// row, no stove, cells that are not digits, an open border, a file the game keeps no score in.
// The search's own finding (the goal cannot be reached) is not among them.
std::vector<std::string> stageWarnings(const StageData& stage, const StageCells& cells);

}  // namespace slidora
