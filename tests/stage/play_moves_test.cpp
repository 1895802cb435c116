/*
 * Runs strings of move letters through playMoves on small stage files and checks the report, the
 * final state and the bytes left on disk. Played does the whole run in its constructor: it writes
 * the stage into its own folder, then plays it, so a test only reads the members afterwards. An
 * empty report means the run was refused, and error then says why.
 */
#include <gtest/gtest.h>

#include "stage/play_moves.h"
#include "tests/core/board_fixture.h"

namespace slidora::testing {
namespace {

struct Played {
    TempDir dir;
    std::string path;
    std::optional<PlayReport> report;
    std::string error;

    Played(const std::vector<std::string>& rows, std::string_view moves, bool write = false,
           const std::string& score = "") {
        path = dir.write("stage.ST2", stageFileText(rows, score));
        report = playMoves(path, moves, write, &error);
    }
};

// Right: the kerosene; down: onto the stove, the goal, and on unseen, taking a bottle.
const std::vector<std::string> kGoalStage = {"", "#@k.#", "###.#", "###s#", "###.#", "###b#", "###.#"};

TEST(PlayMoves, SuccessScoresAtTheGoalAndTheHiddenRestChangesNoScore) {
    Played p(kGoalStage, "RDLLL");
    ASSERT_TRUE(p.report) << p.error;
    const PlayReport& r = *p.report;
    EXPECT_EQ(r.result, PlayResult::Success);
    EXPECT_EQ(r.movesUsed, 2);  // the game ended with the second move
    // Two tiles right and one down before the stove: 1000 - 3.
    EXPECT_EQ(r.score, 997);
    EXPECT_EQ(r.state.BottleCount, 1);
    // Two tiles right and five down, on through the stove to row 6. At 20 pixels a cell, column 3
    // gives HeroX 60 and row 6 gives HeroY 120.
    EXPECT_EQ(r.state.TotalTiles, 7);
    EXPECT_EQ(r.state.HeroX, 60);
    EXPECT_EQ(r.state.HeroY, 120);
    EXPECT_EQ(r.loadedBestScore, -1);
    EXPECT_TRUE(r.newBest);
    EXPECT_EQ(r.state.Board[1][2], tcFloor);
}

TEST(PlayMoves, NeverWritesTheStageUnlessAsked) {
    Played p(kGoalStage, "RD");
    EXPECT_EQ(readFile(p.path), stageFileText(kGoalStage));
    Played w(kGoalStage, "RD", /*write=*/true);
    // The board written is the one loaded, not the one played: the kerosene picked up on the way
    // is still in the file, and only the score is new.
    EXPECT_EQ(readFile(w.path), boardText(kGoalStage) + "997\r\n");
}

TEST(PlayMoves, FailureIsSettledOnceAndLaterLettersAreIgnored) {
    // R slides over all 15 floor tiles for -15, which beats the loaded -100. The report keeps the
    // old best apart from the state's BestScore, which has moved on to -15.
    Played p({"", "#@" + std::string(15, '.') + "#"}, "RLLR", false, "-100");
    ASSERT_TRUE(p.report) << p.error;
    EXPECT_EQ(p.report->result, PlayResult::Failure);
    EXPECT_EQ(p.report->movesUsed, 1);
    EXPECT_EQ(p.report->score, -15);
    EXPECT_TRUE(p.report->newBest);
    EXPECT_EQ(p.report->loadedBestScore, -100);
    EXPECT_EQ(p.report->state.BestScore, -15);
    EXPECT_EQ(p.report->state.EndPhase, 1);
}

TEST(PlayMoves, StillPlayingHasNoScore) {
    Played p(kGoalStage, "R");
    ASSERT_TRUE(p.report);
    EXPECT_EQ(p.report->result, PlayResult::Playing);
    EXPECT_FALSE(p.report->score);
    EXPECT_FALSE(p.report->newBest);
    EXPECT_EQ(p.report->state.HasKerosene, 1);
}

TEST(PlayMoves, ACrushAfterTheGoalIsStillASuccess) {
    Played p({"", "#@S" + std::string(15, '.') + "#"}, "R");
    ASSERT_TRUE(p.report);
    EXPECT_EQ(p.report->result, PlayResult::Success);
    EXPECT_EQ(p.report->state.Crushed, 1);
    EXPECT_EQ(p.report->score, 1000);  // the stove was next to the start
}

TEST(PlayMoves, RefusesBadLettersAndUnreadableStages) {
    // RD already ends the game, yet the x behind it still refuses the whole string.
    Played letter(kGoalStage, "RDx");
    EXPECT_FALSE(letter.report);
    EXPECT_NE(letter.error.find("'x'"), std::string::npos);

    TempDir dir;
    std::string error;
    EXPECT_FALSE(playMoves(dir.write("short.ST2", "9999\r\n"), "R", false, &error));
    EXPECT_NE(error.find("ステージではありません"), std::string::npos);
    EXPECT_FALSE(playMoves((dir.path() / "missing.ST2").string(), "R", false, &error));
    EXPECT_NE(error.find("missing.ST2"), std::string::npos);
}

}  // namespace
}  // namespace slidora::testing
