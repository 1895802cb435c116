/*
 * Tests how a finished game is scored, when that score counts as better than the stored best, and
 * what then reaches the stage file. The table cases put tile and bottle counts straight into a
 * GameState, restore it and call the settlement directly; other tests slide across a pictured
 * stage. Settling only decides: the file changes when keep() runs afterwards, which the fixture's
 * move() does by itself and a direct GameOver() or MoveHero() call does not.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/core/game_fixture.h"

namespace slidora::testing {
namespace {

// A slide right from column 1 takes kerosene at column 3 and a bottle at column 5 and ends on the
// lit stove at column 7. Five tiles count before the goal step, so it scores 1000 + 200 - 5 =
// 1195.
const std::vector<std::string> kStage = {"", "#@.k.b.S#"};

enum class End { Success, Failure };

// A success scores 1000 + 200 per bottle - tiles: 87 tiles and 3 bottles give 1000 + 600 - 87 =
// 1513. A failure lacks the 1000: 40 tiles and 1 bottle give 160. Better means strictly greater
// than the stored best, and an empty field counts as -1, so a first failure at -40 is not better.
struct SettlementCase {
    const char* name;
    End end;
    int tiles, bottles;
    const char* scoreField;     // the best score in the file; "" for never finished
    std::int32_t score;         // the settled score
    bool better;
    std::int32_t bestAfter;     // BestScore after the settlement
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const SettlementCase& c, std::ostream* os) { *os << c.name; }

class Settlement : public ::testing::TestWithParam<SettlementCase> {};

TEST_P(Settlement, WritesTheStageBackOnlyForABetterScore) {
    const SettlementCase& c = GetParam();
    GameFixture f(kStage, c.scoreField);
    const std::string before = readFile(f.path);
    // Items taken and a moved hero never reach the file: the board is written as loaded.
    GameState s = f.s();
    // Takes the kerosene off the live board only, so writing the live board instead of the loaded
    // one would fail the file comparison below.
    s.Board[1][3] = tcFloor;
    s.TotalTiles = c.tiles;
    s.BottleCount = c.bottles;
    if (c.end == End::Success) {
        s.GoalReached = 1;
        f.game.restore(s);
        f.game.SettleSuccess();
    } else {
        s.Crushed = 1;
        f.game.restore(s);
        f.game.GameOver();
    }
    // The settlement decided and wrote nothing; the keeping follows it.
    EXPECT_EQ(readFile(f.path), before);
    f.keep();

    EXPECT_TRUE(f.game.settlement().done);
    EXPECT_EQ(f.game.settlement().score, c.score);
    EXPECT_EQ(f.game.settlement().better, c.better);
    EXPECT_EQ(f.s().BestScore, c.bestAfter);
    const std::string after = readFile(f.path);
    if (c.better)
        EXPECT_EQ(after, boardText(kStage) + std::to_string(c.score) + "\r\n");
    else
        EXPECT_EQ(after, before);
    // Without a better score keep() returns early, and kept still holds its default report.
    EXPECT_EQ(f.kept.written, c.better);
    EXPECT_TRUE(f.errors.empty());
}

// The last argument names each test after its case, so case names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Scores, Settlement,
    ::testing::Values(
        // BestScore keeps its value after a success; the next load reads the new one.
        SettlementCase{"SuccessOnANeverFinishedStage", End::Success, 87, 3, "", 1513, true, -1},
        SettlementCase{"SuccessBelowTheBest", End::Success, 87, 3, "2000", 1513, false, 2000},
        SettlementCase{"SuccessEqualToTheBestIsNotBetter", End::Success, 87, 0, "913", 913, false, 913},
        SettlementCase{"SuccessBeatsANegativeBest", End::Success, 87, 0, "-40", 913, true, -40},
        SettlementCase{"FailureWithABottle", End::Failure, 40, 1, "", 160, true, 160},
        SettlementCase{"FailureWithoutBottlesIsNotBetterThanNeverFinished", End::Failure, 40, 0, "", -40, false, -1},
        SettlementCase{"FailureBeatsAStoredBest", End::Failure, 40, 1, "100", 160, true, 160},
        SettlementCase{"FailureEqualToTheBestIsNotBetter", End::Failure, 40, 1, "160", 160, false, 160},
        SettlementCase{"NegativeFailureBeatsAWorseNegativeBest", End::Failure, 40, 0, "-120", -40, true, -40}),
    [](const ::testing::TestParamInfo<SettlementCase>& info) { return std::string(info.param.name); });

TEST(GameOver, CuesThenTheScreenThenTheSettlementThenTheCrushedHero) {
    GameFixture f(kStage, "100");
    GameState s = f.s();
    s.TotalTiles = 40;
    s.BottleCount = 1;
    s.Crushed = 1;
    f.game.restore(s);
    Timeline timeline;
    f.game.GameOver(&timeline);
    ASSERT_EQ(timeline.entries.size(), 4u);
    EXPECT_EQ(timeline.entries[0].cue, Cue::Crush);
    EXPECT_EQ(timeline.entries[1].cue, Cue::GameOverEffect);
    EXPECT_EQ(timeline.entries[2].shot, Shot::FailureScreen);
    EXPECT_EQ(timeline.entries[3].shot, Shot::CrushedHero);
    // The screen decides about its "better" line against the best score the game started with.
    EXPECT_EQ(timeline.states[timeline.entries[2].state].BestScore, 100);
    // The settlement falls between the two frames: 200 - 40 = 160 beats 100, so the later snapshot
    // already holds it.
    EXPECT_EQ(timeline.states[timeline.entries[3].state].BestScore, 160);
    EXPECT_EQ(f.s().BestScore, 160);
    EXPECT_EQ(f.s().EndPhase, 1);
}

TEST(GameOver, TwoBetterSavesLeaveOneBoardAndTheLatestScore) {
    GameFixture f(kStage);
    GameState s = f.s();
    s.TotalTiles = 40;
    s.BottleCount = 1;
    f.game.restore(s);
    f.game.GameOver();
    f.keep();
    // Copied afresh so that BestScore carries the first result, 160. The second bottle makes 400 -
    // 40 = 360, which beats it.
    s = f.s();
    s.BottleCount = 2;
    f.game.restore(s);
    f.game.GameOver();
    f.keep();
    EXPECT_EQ(readFile(f.path), boardText(kStage) + "360\r\n");
}

TEST(Settlement, AStageThatCannotBeWrittenIsReportedAndTheGameGoesOn) {
    GameFixture f(kStage);
    // The stage is already loaded and in play, so what fails is the write that move() tries
    // through keep().
    std::filesystem::remove_all(f.dir.path());  // the folder vanished
    f.move(dirRight);
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_NE(f.errors[0].find("stage.ST2"), std::string::npos);
    EXPECT_FALSE(f.kept.written);
    // The slide went on past the stove to the pillar.
    EXPECT_EQ(f.heroColumn(), 7);
    EXPECT_EQ(f.s().GoalReached, 1);
    EXPECT_EQ(f.game.settlement().score, 1000 + 200 - 5);
}

TEST(Settlement, AFailedWriteAfterACrushStillKeepsTheNewBest) {
    // The bottle and 14 floor tiles make 15 tiles before the pillar at column 17, just enough to
    // crush. The score, 200 - 15 = 185, beats the -1 of a stage never finished.
    GameFixture f({"", "#@b" + std::string(14, '.') + "#"});
    std::filesystem::remove_all(f.dir.path());
    f.move(dirRight);
    EXPECT_EQ(f.s().Crushed, 1);
    EXPECT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.s().BestScore, 200 - 15);
    EXPECT_EQ(f.s().EndPhase, 1);
}

TEST(Settlement, TheRulesDecideABetterScoreButWriteNothing) {
    GameFixture f(kStage);
    const std::string before = readFile(f.path);
    // Called on the game itself, not through the fixture's move(), so no keep() follows and the
    // file must stay as it was.
    f.game.MoveHero(dirRight);
    EXPECT_TRUE(f.game.settlement().better);
    EXPECT_EQ(readFile(f.path), before);
    ASSERT_TRUE(bestScoreWriteOf(f.game, "R"));
    EXPECT_EQ(bestScoreWriteOf(f.game, "R")->score, 1195);
}

TEST(Settlement, ARealGameWritesTheScoreTheSuccessScreenShows) {
    // Kerosene, then a bottle, then the lit stove; the goal tile is not counted in the score.
    GameFixture f(kStage);
    f.move(dirRight);
    EXPECT_TRUE(f.kept.written);
    EXPECT_EQ(readFile(f.path), boardText(kStage) + "1195\r\n");
    EXPECT_EQ(f.s().BestScore, -1);
    std::string error;
    ASSERT_TRUE(f.game.LoadStage(f.path, &error)) << error;
    EXPECT_EQ(f.s().BestScore, 1195);
}

}  // namespace
}  // namespace slidora::testing
