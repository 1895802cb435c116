/*
 * Scans a board for the cells worth telling its author about and turns the findings into lines of
 * text. findStageCells sorts cells into lists by one pass over the board; stageWarnings then works
 * from those lists and goes back to the stage just for the text of cells that are not digits and
 * for its write-back problem. Both arguments of stageWarnings must therefore come from the same
 * stage. The scan order matters as much as the contents, since messages name the last cell of a
 * list.
 */
#include "stage/stage_check.h"

#include "stage/texts.h"

namespace slidora {

namespace {

constexpr std::size_t kCellsListed = 6;  // longer cell lists end in how many more there are

}  // namespace

StageCells findStageCells(const StageData& stage) {
    StageCells found;
    // Columns are the outer loop because back() of a list depends on it. With starts at row 3,
    // column 1 and row 1, column 2, the last one found is the latter; a scan by rows would end on
    // the former.
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row) {
            const std::int32_t v = stage.cells[row][column];
            const BoardCell cell{row, column};
            // Tested first because a cell can hold a number outside the array of ten.
            if (isTileCode(v)) ++found.counts[v];
            if (v == tcStart) found.starts.push_back(cell);
            if (v == tcLanding) found.landings.push_back(cell);
            if (v == tcSpring) found.springs.push_back(cell);
            if (v == tcStove || v == tcLitStove) found.stoves.push_back(cell);
            // The lists overlap: a cell on the edge that is not a digit lands here and in
            // openBorder too.
            if (!isTileCode(v)) found.notDigits.push_back(cell);
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            if (border && v != tcPillar) found.openBorder.push_back(cell);
        }
    return found;
}

// The warnings are texts of the catalogue: the editor shows them in the player's language, the tool
// in English.
std::string cellName(BoardCell cell) {
    return withArguments(gameText("Checks", "(%1 行 %2 列)"), {std::to_string(cell.row), std::to_string(cell.column)});
}

namespace {

// The early return also keeps the unsigned subtraction from wrapping. Nine cells with six listed
// give 3.
std::string andMore(std::size_t listed, std::size_t all) {
    if (all <= listed) return {};
    return withArguments(gameText("Checks", " ほか %1 個"), {std::to_string(all - listed)});
}

}  // namespace

std::string cellList(const std::vector<BoardCell>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size() && i < kCellsListed; ++i) text += (i ? ", " : "") + cellName(cells[i]);
    return text + andMore(kCellsListed, cells.size());
}

std::vector<std::string> stageWarnings(const StageData& stage, const StageCells& c) {
    std::vector<std::string> warnings;
    const auto count = [](const std::vector<BoardCell>& cells) { return std::to_string(cells.size()); };
    if (c.starts.empty())
        warnings.push_back(gameText("Checks", "スタートがありません: 主人公は前のゲームが終わった所から始まります"));
    if (c.starts.size() > 1)
        warnings.push_back(withArguments(gameText("Checks", "スタートが %1 個あります %2: 主人公は %3 から始まります"),
                                         {count(c.starts), cellList(c.starts), cellName(c.starts.back())}));
    if (c.landings.size() > 1)
        warnings.push_back(withArguments(gameText("Checks", "着地点が %1 個あります %2: バネは %3 へ飛ばします"),
                                         {count(c.landings), cellList(c.landings), cellName(c.landings.back())}));
    if (!c.springs.empty() && c.landings.empty())
        warnings.push_back(withArguments(gameText("Checks", "バネ %1 がありますが着地点がありません: バネは床になります"),
                                         {cellList(c.springs)}));
    // back() needs a landing marker to exist, so the empty test comes before it.
    if (!c.springs.empty() && !c.landings.empty() && c.landings.back().row == 0)
        warnings.push_back(gameText("Checks", "着地点がいちばん上の行にあります: 飛ばされた主人公は落ちずに着地します"));
    if (c.stoves.empty()) warnings.push_back(gameText("Checks", "ストーブがありません: このステージはクリアできません"));
    if (!c.notDigits.empty()) {
        // Built by hand instead of with cellList, since each cell is followed by its original text
        // in quotes.
        std::string w = withArguments(gameText("Checks", "数字でないマスが %1 個あり、床になります:"), {count(c.notDigits)});
        for (std::size_t i = 0; i < c.notDigits.size() && i < kCellsListed; ++i) {
            const BoardCell cell = c.notDigits[i];
            w += (i ? ", " : " ") + cellName(cell) + " \"" + stage.cellText[cell.row][cell.column] + "\"";
        }
        warnings.push_back(w + andMore(kCellsListed, c.notDigits.size()));
    }
    if (!c.openBorder.empty())
        warnings.push_back(withArguments(gameText("Checks", "外周がすべて柱ではありません: %1（盤の外は柱として扱われます）"),
                                         {cellList(c.openBorder)}));
    if (!stage.writeBackProblem.empty())
        warnings.push_back(withArguments(gameText("Checks", "このファイルにはベストスコアを記録せず、そのままにします: %1"),
                                         {stage.writeBackProblem}));
    return warnings;
}

}  // namespace slidora
