/*
 * Keeps a board under edit beside a copy of it as last saved, with one stack of steps to undo and
 * one to redo. A step records each changed cell before and after, so undo and redo apply the same
 * record in opposite directions and hand it to the other stack. A new change empties the redo
 * stack, and two stroke flags decide whether a paint joins the last step. saveEditedStage checks
 * the file already there, writes the board, marks the edit as saved and then sees to the replay
 * beside it.
 */
#include "stage/stage_edit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/game.h"
#include "stage/replay.h"
#include "stage/safe_file.h"
#include "stage/texts.h"

namespace slidora {

namespace {

bool inBoard(int row, int column) { return row >= 0 && row < kBoardSize && column >= 0 && column < kBoardSize; }

std::string digitText(std::int32_t code) { return std::string(1, static_cast<char>('0' + code)); }

}  // namespace

StageEdit::StageEdit() { reset(newStage()); }

StageData StageEdit::newStage() {
    StageData stage;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            stage.cells[row][column] = border ? tcPillar : tcFloor;
            stage.cellText[row][column] = digitText(stage.cells[row][column]);
        }
    stage.cells[1][1] = tcStart;
    stage.cellText[1][1] = digitText(tcStart);
    stage.bestScore = -1;
    return stage;
}

void StageEdit::reset(StageData stage) {
    stage_ = std::move(stage);
    // Copied from stage_, since the parameter has been moved from.
    saved_ = stage_;
    undo_.clear();
    redo_.clear();
    strokeOpen_ = strokeHasStep_ = false;
}

void StageEdit::set(int row, int column, std::int32_t code, Step& step) {
    std::int32_t& cell = stage_.cells[row][column];
    std::string& text = stage_.cellText[row][column];
    if (cell == code) return;
    // Recorded before the cell is overwritten: cell and text are references and still show the old
    // content here.
    step.push_back({row, column, cell, code, text, digitText(code)});
    cell = code;
    text = digitText(code);
}

bool StageEdit::paint(int row, int column, std::int32_t code) {
    // A cell that already holds the code ends here, so the loop below cannot clear the target
    // itself and the step is never empty.
    if (!inBoard(row, column) || !isTileCode(code) || stage_.cells[row][column] == code) return false;
    Step step;
    // Only one start and one landing marker: the old ones become floor.
    if (code == tcStart || code == tcLanding)
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c)
                if (stage_.cells[r][c] == code) set(r, c, tcFloor, step);
    set(row, column, code, step);
    // Dragging the start from A over B to C puts four changes in one step: A to floor, B to start,
    // B to floor, C to start. A single undo walks them back and the start is at A again.
    if (strokeOpen_ && strokeHasStep_)
        undo_.back().insert(undo_.back().end(), step.begin(), step.end());
    else
        undo_.push_back(std::move(step));
    // Outside a stroke this stays false, so the next paint opens its own step; inside one, later
    // paints join this step.
    strokeHasStep_ = strokeOpen_;
    redo_.clear();
    return true;
}

bool StageEdit::takeBoard(const StageData& board) {
    endStroke();
    Step step;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const std::int32_t code = board.cells[row][column];
            const std::string& text = board.cellText[row][column];
            // The text is compared as well: cells that are not digits all parse to -1 and differ
            // in their text alone.
            if (code == stage_.cells[row][column] && text == stage_.cellText[row][column]) continue;
            step.push_back({row, column, stage_.cells[row][column], code, stage_.cellText[row][column], text});
        }
    if (step.empty()) return false;
    apply(step, true);
    undo_.push_back(std::move(step));
    redo_.clear();
    return true;
}

void StageEdit::beginStroke() {
    strokeOpen_ = true;
    strokeHasStep_ = false;
}

void StageEdit::endStroke() { strokeOpen_ = strokeHasStep_ = false; }

void StageEdit::apply(const Step& step, bool forward) {
    if (forward) {
        for (const Change& c : step) {
            stage_.cells[c.row][c.column] = c.after;
            stage_.cellText[c.row][c.column] = c.textAfter;
        }
    } else {
        // Backwards, so a cell changed twice in one step ends as it began.
        for (auto it = step.rbegin(); it != step.rend(); ++it) {
            stage_.cells[it->row][it->column] = it->before;
            stage_.cellText[it->row][it->column] = it->textBefore;
        }
    }
}

bool StageEdit::undo() {
    // With the stroke left open, the next paint would be appended to an unrelated earlier step, or
    // to an empty stack.
    endStroke();
    if (undo_.empty()) return false;
    apply(undo_.back(), false);
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return true;
}

bool StageEdit::redo() {
    endStroke();
    if (redo_.empty()) return false;
    apply(redo_.back(), true);
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return true;
}

// Compares content, not history, so undoing back to the saved board counts as unmodified. The best
// score plays no part.
bool StageEdit::modified() const { return stage_.cells != saved_.cells || stage_.cellText != saved_.cellText; }

// Leaves both stacks alone: steps from before the save can still be undone, and the board then
// shows as modified.
void StageEdit::markSaved(std::int32_t bestScore, const std::string& scoreText) {
    stage_.bestScore = bestScore;
    stage_.scoreText = scoreText;
    stage_.writeBackProblem.clear();
    saved_ = stage_;
}

GameState StageEdit::startPosition() const {
    Game game;
    game.LoadStageData(stage_, {});
    return game.state();
}

EditorSaveResult saveEditedStage(const std::string& path, StageEdit& edit) {
    EditorSaveResult result;
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    const auto bytes = readRegularFile(path, kMaxStageFileBytes, &reason, &problem);
    // A missing file is an ordinary first save; other read failures stop here, before anything is
    // written.
    if (!bytes && problem != ReadProblem::Missing) {
        result.error = withArguments(gameText("Files", "%1 に保存できません\n%2"), {path, reason});
        return result;
    }
    // A stage never finished is its board and the line break alone.
    std::int32_t best = -1;
    std::string scoreText;
    result.boardChanged = true;
    if (bytes) {
        const auto there = parseStage(*bytes);
        // Only a stage as the game writes it is replaced: notes or a second line are someone's work.
        if (!there || !there->writeBackProblem.empty()) {
            result.error = withArguments(gameText("Files", "%1 はゲームが書くステージファイルの形ではないため、"
                                                           "上書きしません。別の名前で保存してください。"),
                                         {path});
            return result;
        }
        // Both sides go through formatBoard, so what counts is the text that would be written. For
        // the same board a score text such as 42 is carried over into the new file.
        if (formatBoard(*there) == formatBoard(edit.stage())) {
            result.boardChanged = false;
            best = there->bestScore;
            scoreText = there->scoreText;
        }
    }
    // On failure markSaved is not reached, so the edit keeps its unsaved changes.
    if (!replaceFileContent(path, formatBoard(edit.stage()) + scoreText + "\r\n", &reason)) {
        result.error = withArguments(gameText("Files", "%1 に保存できません\n%2"), {path, reason});
        return result;
    }
    result.written = true;
    // The stage is on disk from here on, so trouble with the replay goes into note, not error.
    edit.markSaved(best, scoreText);
    if (!result.boardChanged) return result;

    // A replay of another board no longer fits this one. Only a file of our own kind is removed.
    const std::string replay = replayPathOf(path);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link under that name fails the S_ISREG test
    // below and stays.
    if (::lstat(replay.c_str(), &st) != 0) {
        // Copied at once, as the calls that build the message may change errno.
        const int e = errno;
        if (e != ENOENT) result.note = withArguments(gameText("Files", "%1 を確かめられません: %2"), {replay, systemReason(e)});
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.note = withArguments(gameText("Files", "%1 は通常のファイルではないため、そのままにしました。"), {replay});
        return result;
    }
    // Someone's notes under that name are theirs, whatever the name says.
    if (!readReplayFile(replay, nullptr)) {
        result.note = withArguments(gameText("Files", "%1 はゲームが書くリプレイファイルの形ではないため、そのままにしました。"),
                                    {replay});
        return result;
    }
    if (::unlink(replay.c_str()) != 0) {
        const int e = errno;
        result.note = withArguments(gameText("Files", "%1 はこの盤面に合わなくなりましたが、削除できません: %2"),
                                    {replay, systemReason(e)});
    }
    return result;
}

}  // namespace slidora
