/*
 * Surveys a stage's board and words what looks odd as one-line warnings. findStageCells sorts the
 * cells into lists, and stageWarnings turns those lists, the cells' original text and the
 * write-back problem into sentences. Both must be given the same stage, because the listed cells
 * index its cellText. The stage itself is not changed or refused here.
 */
#include "game/stage_check.h"

namespace slidora {

namespace {

constexpr std::size_t kCellsListed = 6;  // longer cell lists end in "and N more"

}  // namespace

StageCells findStageCells(const StageData& stage) {
    StageCells found;
    // Columns are the outer loop, so each list runs down one column before the next. The warnings
    // name back() as the cell that counts: of starts at (row 9, column 2) and (row 1, column 5)
    // that is the second, though a row by row scan would end on the first.
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row) {
            const std::int32_t v = stage.cells[row][column];
            const BoardCell cell{row, column};
            // The test also guards the index: a cell that is not a digit holds -1.
            if (isTileCode(v)) ++found.counts[v];
            if (v == tcStart) found.starts.push_back(cell);
            if (v == tcLanding) found.landings.push_back(cell);
            if (v == tcSpring) found.springs.push_back(cell);
            if (v == tcStove || v == tcLitStove) found.stoves.push_back(cell);
            if (!isTileCode(v)) found.notDigits.push_back(cell);
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            if (border && v != tcPillar) found.openBorder.push_back(cell);
        }
    return found;
}

std::string cellName(BoardCell cell) {
    return "(row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) + ")";
}

std::string cellList(const std::vector<BoardCell>& cells) {
    std::string text;
    // Eight cells give six names and " and 2 more"; exactly six give no tail, and an empty list
    // gives an empty text.
    for (std::size_t i = 0; i < cells.size() && i < kCellsListed; ++i) text += (i ? ", " : "") + cellName(cells[i]);
    if (cells.size() > kCellsListed) text += " and " + std::to_string(cells.size() - kCellsListed) + " more";
    return text;
}

std::vector<std::string> stageWarnings(const StageData& stage, const StageCells& c) {
    std::vector<std::string> warnings;
    if (c.starts.empty()) warnings.push_back("no start cell: the hero starts where the previous game left it");
    if (c.starts.size() > 1)
        warnings.push_back(std::to_string(c.starts.size()) + " start cells " + cellList(c.starts) +
                           ": the hero starts on " + cellName(c.starts.back()));
    if (c.landings.size() > 1)
        warnings.push_back(std::to_string(c.landings.size()) + " landing markers " + cellList(c.landings) +
                           ": springs throw to " + cellName(c.landings.back()));
    if (!c.springs.empty() && c.landings.empty())
        warnings.push_back("springs " + cellList(c.springs) + " but no landing marker: the springs act as floor");
    // The fall starts at the top row and runs while the hero is above the marker, so in row 0 it
    // takes no step.
    if (!c.springs.empty() && !c.landings.empty() && c.landings.back().row == 0)
        warnings.push_back("the landing marker is in the top row: a thrown hero lands without a fall");
    if (c.stoves.empty()) warnings.push_back("no stove: the stage cannot be won");
    if (!c.notDigits.empty()) {
        std::string w = std::to_string(c.notDigits.size()) + " cells are not digits and act as floor:";
        // The limit of cellList is repeated here because each name is followed by the characters
        // read from the file.
        for (std::size_t i = 0; i < c.notDigits.size() && i < kCellsListed; ++i) {
            const BoardCell cell = c.notDigits[i];
            w += (i ? ", " : " ") + cellName(cell) + " \"" + stage.cellText[cell.row][cell.column] + "\"";
        }
        if (c.notDigits.size() > kCellsListed) w += " and " + std::to_string(c.notDigits.size() - kCellsListed) + " more";
        warnings.push_back(w);
    }
    if (!c.openBorder.empty())
        warnings.push_back("the border is not all pillars: " + cellList(c.openBorder) +
                           " (beyond the board counts as pillar)");
    if (!stage.writeBackProblem.empty())
        warnings.push_back("the game keeps no best score in this file and leaves it as it is: " +
                           stage.writeBackProblem);
    return warnings;
}

}  // namespace slidora
