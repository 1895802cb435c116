#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stage/stage_file.h"
#include "core/state.h"

namespace slidora {

// A stage being edited: its board, the steps that can be undone and redone, and the board as last
// opened or saved. Painting keeps at most one start and one landing marker: placing a new one turns
// the old ones into floor.
class StageEdit {
public:
    StageEdit();  // a new stage

    // A ring of pillars around floor, the start in the top-left corner inside it; never finished.
    static StageData newStage();

    // Starts over with a stage (new or opened): no steps to undo, nothing unsaved.
    void reset(StageData stage);

    const StageData& stage() const { return stage_; }
    const BoardArray& board() const { return stage_.cells; }
    std::int32_t cell(int row, int column) const { return stage_.cells[row][column]; }

    // Paints one cell with a tile code. Every paint outside a stroke is a step of its own; the paints
    // of a stroke (a drag) undo together. False when nothing changed (or the cell or code is not one).
    bool paint(int row, int column, std::int32_t code);
    void beginStroke();
    void endStroke();

    // Takes the cells of another board (a kept copy of unsaved changes) as one step to undo; the
    // stage as saved stays, so the board shows as changed. False when nothing differs.
    bool takeBoard(const StageData& board);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();

    // The board differs from the one last opened or saved.
    bool modified() const;
    // The stage was saved as it is now, with this best score and its text in the file.
    void markSaved(std::int32_t bestScore, const std::string& scoreText);
    const StageData& saved() const { return saved_; }

    // The game at its start on this board, as loading the stage would set it up: what the solver
    // searches and a test play starts from.
    GameState startPosition() const;

private:
    struct Change {
        int row, column;
        std::int32_t before, after;
        std::string textBefore, textAfter;
    };
    using Step = std::vector<Change>;
    void set(int row, int column, std::int32_t code, Step& step);
    void apply(const Step& step, bool forward);

    StageData stage_;
    StageData saved_;
    std::vector<Step> undo_, redo_;
    bool strokeOpen_ = false;     // between beginStroke and endStroke
    bool strokeHasStep_ = false;  // the open stroke's step is the last one to undo
};

// Saving an edited stage.
struct EditorSaveResult {
    bool written = false;
    std::string error;  // why nothing was written: the file is as it was
    std::string note;   // written, but something beside it could not be done (a stale replay)
    bool boardChanged = false;  // the file held another board (or none): best score and replay reset
};

// Writes the edited stage to path, atomically, with the game's own writer. A file that holds the
// same board keeps its best score and its replay; otherwise the best score becomes "never
// finished" (no score in the file) and a replay file beside it, which no longer fits, is removed (only a regular file).
// A file there that is not a stage as the game writes it is someone else's and is not overwritten.
EditorSaveResult saveEditedStage(const std::string& path, StageEdit& edit);

}  // namespace slidora
