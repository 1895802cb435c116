/*
 * Checks the stage editor in two halves: StageEdit as it is painted, undone and redone in memory,
 * and saveEditedStage as it puts the result on disk. Boards come from a new stage or from text run
 * through parseStage, and are compared cell by cell or as the bytes formatBoard gives. The save
 * tests set up a stage file and often a replay beside it, save once, then look at both paths. What
 * counts there is how the edited board compares with the one in the file, since that decides
 * whether score and replay survive.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "stage/stage_check.h"
#include "stage/stage_edit.h"
#include "solver/solver.h"
#include "tests/core/board_fixture.h"

namespace slidora {
namespace {

using testing::readFile;
using testing::stageFileText;
using testing::TempDir;

StageData parsed(const std::vector<std::string>& rows, const std::string& score = "") {
    auto stage = parseStage(stageFileText(rows, score));
    EXPECT_TRUE(stage);
    return *stage;
}

// Scans row by row, so expected lists with several cells must be in reading order.
std::vector<BoardCell> cellsOf(const StageEdit& edit, std::int32_t code) {
    std::vector<BoardCell> out;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column)
            if (edit.cell(row, column) == code) out.push_back({row, column});
    return out;
}

TEST(StageEdit, NewStageIsAPillarRingAroundFloorWithTheStartInACorner) {
    const StageData stage = StageEdit::newStage();
    const StageCells cells = findStageCells(stage);
    // Each side gives kBoardSize - 1 pillars, which counts every corner once. The floor count
    // below is the inner square less the one cell the start takes.
    EXPECT_EQ(cells.counts[tcPillar], 4 * (kBoardSize - 1));
    EXPECT_EQ(cells.counts[tcStart], 1);
    EXPECT_EQ(cells.counts[tcFloor], (kBoardSize - 2) * (kBoardSize - 2) - 1);
    EXPECT_EQ(cells.starts, (std::vector<BoardCell>{{1, 1}}));
    EXPECT_TRUE(cells.openBorder.empty());
    EXPECT_EQ(stage.bestScore, -1);
    // Written as the game writes it, and read back the same.
    const auto again = parseStage(formatBoard(stage) + "\r\n");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cells, stage.cells);
    EXPECT_TRUE(again->writeBackProblem.empty());
    EXPECT_FALSE(StageEdit().modified());
}

// Each case paints cells in order on a new stage and names where the starts and landings end up.
TEST(StageEdit, PaintingKeepsOneStartAndOneLanding) {
    struct Paint {
        int row, column;
        std::int32_t code;
    };
    // The expected lists describe the whole board after the last paint. A new stage already has
    // its start at row 1, column 1, so that cell shows up wherever no paint touches the start.
    struct Case {
        const char* name;
        std::vector<Paint> paints;
        std::vector<BoardCell> starts, landings;
    };
    const Case cases[] = {
        {"a new start moves the old one", {{5, 5, tcStart}}, {{5, 5}}, {}},
        {"the first landing marker", {{3, 4, tcLanding}}, {{1, 1}}, {{3, 4}}},
        {"a second landing moves the first", {{3, 4, tcLanding}, {7, 8, tcLanding}}, {{1, 1}}, {{7, 8}}},
        {"a start over the landing removes it", {{3, 4, tcLanding}, {3, 4, tcStart}}, {{3, 4}}, {}},
        {"painting floor over the start leaves none", {{1, 1, tcFloor}}, {}, {}},
        {"other tiles leave start and landing alone",
         {{2, 2, tcLanding}, {4, 4, tcSpring}, {5, 5, tcStove}},
         {{1, 1}},
         {{2, 2}}},
    };
    for (const Case& c : cases) {
        StageEdit edit;
        for (const Paint& p : c.paints) edit.paint(p.row, p.column, p.code);
        EXPECT_EQ(cellsOf(edit, tcStart), c.starts) << c.name;
        EXPECT_EQ(cellsOf(edit, tcLanding), c.landings) << c.name;
        EXPECT_TRUE(edit.modified()) << c.name;
    }
}

TEST(StageEdit, PaintingRefusesWhatIsNoCellOrNoTile) {
    StageEdit edit;
    EXPECT_FALSE(edit.paint(-1, 3, tcFloor));
    EXPECT_FALSE(edit.paint(3, kBoardSize, tcFloor));
    // Tile codes run from 0 to 9, so 10 and -1 are the nearest values outside on either side.
    EXPECT_FALSE(edit.paint(3, 3, 10));
    EXPECT_FALSE(edit.paint(3, 3, -1));
    // Painting a cell with the tile it already has must return false and record nothing, or undo
    // would have steps that change nothing.
    EXPECT_FALSE(edit.paint(3, 3, tcFloor));  // already floor: no step
    EXPECT_FALSE(edit.canUndo());
    EXPECT_FALSE(edit.modified());
}

TEST(StageEdit, OpenedFileWithSeveralStartsKeepsOneOnceAStartIsPlaced) {
    StageEdit edit;
    edit.reset(parsed({"######", "#@..@#", "#.s.@#", "######"}));
    EXPECT_EQ(cellsOf(edit, tcStart).size(), 3u);
    // The cell painted here holds the stove. This one paint replaces it and clears all three old
    // starts, and the single undo below has to bring back all four cells.
    edit.paint(2, 2, tcStart);
    EXPECT_EQ(cellsOf(edit, tcStart), (std::vector<BoardCell>{{2, 2}}));
    edit.undo();
    EXPECT_EQ(cellsOf(edit, tcStart).size(), 3u);
    EXPECT_EQ(edit.cell(2, 2), tcStove);
    EXPECT_FALSE(edit.modified());
}

// Six paints make four steps: the snowman, the stroke of three, the first landing and the landing
// that moves it. The boards saved along the way are named after the number of steps done by then.
TEST(StageEdit, UndoAndRedoWalkEveryStepAndAStrokeIsOne) {
    StageEdit edit;
    const BoardArray fresh = edit.board();
    edit.paint(3, 3, tcSnowman);
    const BoardArray one = edit.board();
    edit.beginStroke();  // a drag over three cells, one of them twice
    edit.paint(4, 4, tcPillar);
    edit.paint(4, 5, tcPillar);
    // Repaints a cell of the same stroke, so undoing must return it to the floor from before the
    // stroke, not to the pillar painted in between.
    edit.paint(4, 4, tcBottle);
    edit.endStroke();
    const BoardArray two = edit.board();
    edit.paint(6, 6, tcLanding);
    edit.paint(7, 7, tcLanding);  // moves the marker: one step
    const BoardArray four = edit.board();

    ASSERT_TRUE(edit.undo());
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.board(), two);
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.board(), one);
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.board(), fresh);
    EXPECT_FALSE(edit.undo());
    // Undoing back to the first board also clears the modified flag, so it does not merely record
    // that something was once painted.
    EXPECT_FALSE(edit.modified());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(edit.redo());
    EXPECT_EQ(edit.board(), four);
    EXPECT_FALSE(edit.redo());
    // A new paint after an undo drops what could have been redone.
    edit.undo();
    edit.paint(9, 9, tcKerosene);
    EXPECT_FALSE(edit.canRedo());
}

TEST(StageEdit, PaintedCellThatWasNoDigitIsWrittenAsTheDigit) {
    StageEdit edit;
    edit.reset(parsed({"######", "#@?s.#", "######"}));
    EXPECT_EQ(findStageCells(edit.stage()).notDigits.size(), 1u);
    edit.paint(1, 2, tcBottle);
    // The board text has no breaks between rows, so kBoardSize + 1 is row 1, column 1. The four
    // characters are start 0, bottle 7, stove 1 and floor 3.
    EXPECT_EQ(formatBoard(edit.stage()).substr(kBoardSize + 1, 4), "0713");
    edit.undo();
    // Undo has to restore the original character, not just the tile value: a cell that is no digit
    // is written back as the z it was loaded with.
    EXPECT_EQ(formatBoard(edit.stage()).substr(kBoardSize + 1, 4), "0z13");
}

TEST(StageEdit, StartPositionIsTheLoadedGame) {
    StageEdit edit;
    edit.paint(5, 7, tcStart);
    edit.paint(2, 3, tcLanding);
    const GameState s = edit.startPosition();
    // X comes from the column and Y from the row. The two differ in both paints so that a swap
    // would show.
    EXPECT_EQ(s.HeroX, 7 * kCellPixels);
    EXPECT_EQ(s.HeroY, 5 * kCellPixels);
    EXPECT_EQ(s.LandingX, 3 * kCellPixels);
    EXPECT_EQ(s.LandingY, 2 * kCellPixels);
    EXPECT_EQ(s.Board, edit.board());
}

// Saving: a changed board starts from "never finished" and its stale replay goes; the same board
// keeps both.
TEST(EditorSave, ResetsOrKeepsTheBestScoreAndReplay) {
    const std::vector<std::string> board = {"#####", "#@.s#", "#####"};
    struct Case {
        const char* name;
        bool paint;          // change the board before saving
        bool fileThere;      // the stage file exists before the save
        const char* expectedScore;
        bool replayKept;
    };
    // The edit is opened with score 37 in every case. For the new file that score is still dropped
    // and the replay removed, because there is no file with the same board to keep them for.
    const Case cases[] = {
        {"unchanged board", false, true, "37", true},
        {"changed board", true, true, "", false},
        {"new file", false, false, "", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = (dir.path() / "mine.ST2").string();
        if (c.fileThere) dir.write("mine.ST2", stageFileText(board, "37"));
        dir.write("mine.ST2.replay", "UDLR 37\r\n");
        StageEdit edit;
        edit.reset(parsed(board, "37"));
        if (c.paint) edit.paint(1, 2, tcBottle);
        const EditorSaveResult saved = saveEditedStage(path, edit);
        ASSERT_TRUE(saved.written) << c.name << ": " << saved.error;
        EXPECT_EQ(saved.note, "") << c.name;
        const auto back = parseStage(readFile(path));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->scoreText, c.expectedScore) << c.name;
        EXPECT_EQ(readFile(path), formatBoard(edit.stage()) + c.expectedScore + "\r\n") << c.name;
        EXPECT_EQ(back->cells, edit.board()) << c.name;
        EXPECT_TRUE(back->writeBackProblem.empty()) << c.name;
        EXPECT_EQ(std::filesystem::exists(path + ".replay"), c.replayKept) << c.name;
        // After a save the edit takes the file as its new base: it is no longer modified and its
        // best score is the one just written.
        EXPECT_FALSE(edit.modified()) << c.name;
        EXPECT_EQ(edit.stage().bestScore, back->bestScore) << c.name;
    }
}

TEST(EditorSave, KeepsTheScoreAGameWroteSinceTheStageWasOpened) {
    TempDir dir;
    const std::vector<std::string> board = {"#####", "#@.s#", "#####"};
    const std::string path = dir.write("mine.ST2", stageFileText(board, "12"));
    StageEdit edit;
    // Opened without a score while the file holds 12, as if a game had finished in between. The
    // save must take the score from the file, since the edit's own would wipe it.
    edit.reset(parsed(board, ""));
    edit.paint(1, 2, tcBottle);
    edit.undo();  // the board is the file's again
    ASSERT_TRUE(saveEditedStage(path, edit).written);
    EXPECT_EQ(parseStage(readFile(path))->scoreText, "12");
}

TEST(EditorSave, LeavesFilesThatAreNotOursAlone) {
    TempDir dir;
    const std::vector<std::string> board = {"#####", "#@.s#", "#####"};
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"notes after the stage", stageFileText(board, "5") + "my notes\r\n"},
        {"not a stage at all", "hello"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("other.ST2", c.content);
        StageEdit edit;
        edit.paint(3, 3, tcStove);
        const EditorSaveResult saved = saveEditedStage(path, edit);
        EXPECT_FALSE(saved.written) << c.name;
        EXPECT_NE(saved.error, "") << c.name;
        EXPECT_EQ(readFile(path), c.content) << c.name;
        // A refused save leaves the edit modified, so the unsaved work still counts as unsaved.
        EXPECT_TRUE(edit.modified()) << c.name;
    }
    // A folder where the file should be is refused without a write.
    std::filesystem::create_directory(dir.path() / "folder.ST2");
    StageEdit edit;
    EXPECT_FALSE(saveEditedStage((dir.path() / "folder.ST2").string(), edit).written);
}

// What is at a path, told without following a link.
std::string whatIsAt(const std::string& path) {
    // Links are tested first because is_directory follows them and would report a link to a folder
    // as the folder itself.
    if (std::filesystem::is_symlink(path)) return "link to " + std::filesystem::read_symlink(path).filename().string();
    if (std::filesystem::is_directory(path)) return "folder";
    return readFile(path);
}

// Only a replay the game wrote goes with a changed board: anything else under that name stays, and
// the player is told.
TEST(EditorSave, WhatIsNoReplayStaysAndIsReported) {
    struct Case {
        const char* name;
        // Puts something at the replay path before the save. The second path is another stage's
        // real replay, which only the link case uses.
        std::function<void(const std::string& replay, const std::string& elsewhere)> make;
        std::string expected;
    };
    const Case cases[] = {
        {"folder", [](const std::string& replay, const std::string&) { std::filesystem::create_directory(replay); },
         "folder"},
        {"notes file", [](const std::string& replay, const std::string&) { std::ofstream(replay) << "my notes\n"; },
         "my notes\n"},
        {"link to another stage's replay",
         [](const std::string& replay, const std::string& elsewhere) { std::filesystem::create_symlink(elsewhere, replay); },
         "link to other.ST2.replay"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = (dir.path() / "mine.ST2").string();
        const std::string elsewhere = dir.write("other.ST2.replay", "UDLR 5\r\n");
        c.make(path + ".replay", elsewhere);
        StageEdit edit;
        // No stage file exists yet, so this save would remove a genuine replay. It must still
        // write the stage, and name the path it left alone in the note.
        const EditorSaveResult saved = saveEditedStage(path, edit);
        EXPECT_TRUE(saved.written) << c.name;
        EXPECT_NE(saved.note.find(path + ".replay"), std::string::npos) << c.name << ": " << saved.note;
        EXPECT_EQ(whatIsAt(path + ".replay"), c.expected) << c.name;
        // The link's target has to survive as well, so the replay it leads to must not be deleted
        // or changed through it.
        EXPECT_EQ(readFile(elsewhere), "UDLR 5\r\n") << c.name;
    }
}

TEST(EditorSave, KeepsTheOwnerGroupAndModeOfTheFile) {
    TempDir dir;
    const std::vector<std::string> board = {"#####", "#@.s#", "#####"};
    const std::string path = dir.write("mine.ST2", stageFileText(board, "5"));
    // With the common umask 022 a newly created file gets 0644, so finding 0640 after the save
    // shows that the mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    StageEdit edit;
    edit.reset(parsed(board, "5"));
    edit.paint(1, 2, tcSnowman);
    ASSERT_TRUE(saveEditedStage(path, edit).written);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves only the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace slidora
