/*
 * Checks what DrawStage and the result screens draw by comparing the operations a recording
 * surface collects with exact expected ones. A test changes the fixture's game state, draws, and
 * reads the log back, filtered to texts or patterns. The parameterized cases cover the remarks
 * beside the board; the later tests cover the board, the item icons, the early exits and the
 * settlement. The log grows with each drawing, so a test that draws more than once has to clear it
 * wherever older operations could satisfy or spoil the next check.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"
#include "view/draw_stage.h"
#include "view/result_screens.h"

namespace slidora::test {
namespace {

constexpr Rgb menu = clMenu;
constexpr unsigned bold = fsBold;

Op menuText(std::string t, int x, int y) { return text(std::move(t), x, y, menu, 10, bold); }

// One row of the remark table: setUp changes the fixture's state before the single drawing, and
// expected must then match in content, position and order.
struct TextCase {
    const char* name;
    std::function<void(GameState&)> setUp;
    std::vector<Op> expected;  // the texts after the counter and its label, in drawing order
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class DrawStageTexts : public ViewFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DrawStageTexts, DrawsTheRowsWhoseConditionsHold) {
    s.TotalTiles = 87;
    GetParam().setUp(s);
    DrawStage(surface, s);

    const std::vector<Op> texts = surface.texts();
    // Stops the test before the two indexed reads and the begin() + 2 below could run past a
    // shorter list.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], text("87", 450, 10, clBlue, 50, fsBold | fsItalic));
    EXPECT_EQ(texts[1], text("総移動タイル数", 450, 3, clBlue, 10, bold));
    // The whole remainder is compared, so a remark too many fails the case just as a missing one
    // does.
    EXPECT_EQ(std::vector<Op>(texts.begin() + 2, texts.end()), GetParam().expected);
}

const Op kFlight[] = {menuText("ははっどこぞのひげオジサン", 460, 285), menuText("になった気分だ!", 460, 300)};
const Op kBottleLabel = menuText("湯たんぽ", 490, 130);
const Op kBottleLines[] = {menuText("ふう、いきかえるぅ～", 460, 285), menuText("湯たんぽ最高！", 460, 300)};
const Op kKeroseneLabel = menuText("灯油", 490, 100);
const Op kKeroseneLines[] = {menuText("何に使うんだろ？", 460, 285), menuText("灯油って…。", 460, 300)};
const Op kWarm = menuText("うぃーあったけー", 460, 285);
// Shares texts with two other remarks: its first line equals kNoKerosene, position included, while
// its last has kWarm's words at y 330 instead of 285. Cases ending in one or the other are told
// apart by that position.
const Op kRefuel[] = {menuText("灯油がないみたいだ…", 460, 285), menuText("そうだ、さっき…", 460, 300),
                      menuText("『トクトクトク…』『カチッ』", 460, 315), menuText("うぃーあったけー", 460, 330)};
const Op kNoKerosene = menuText("灯油がないみたいだ…", 460, 285);

// The hero at (200, 200) stands in cell (10, 10).
void heroOn(GameState& s, std::int32_t code, int heroX = 200, int heroY = 200) {
    s.HeroX = heroX;
    s.HeroY = heroY;
    // The row comes first, from y, and cells are 20 pixels wide: (200, 200) gives Board[10][10].
    // The position is used as an index unchecked, so it must lie on the board, 0 to 439 both ways.
    s.Board[heroY / 20][heroX / 20] = code;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawStageTexts,
    ::testing::Values(
        TextCase{"NothingTaken", [](GameState&) {}, {}},
        TextCase{"Flight", [](GameState& s) { s.SpringFlight = 1; }, {kFlight[0], kFlight[1]}},
        TextCase{"BottleTaken",
                 [](GameState& s) {
                     // Two bottles still give one label; the count itself is not written in this
                     // row.
                     s.BottleCount = 2;
                     s.BottleJustTaken = 1;
                 },
                 {kBottleLabel, kBottleLines[0], kBottleLines[1]}},
        TextCase{"BottleLinesHeldBackInFlight",
                 [](GameState& s) {
                     s.BottleCount = 1;
                     s.BottleJustTaken = 1;
                     // Flight lines and bottle lines share the places at y 285 and 300, so only
                     // one pair may show. The label has its own place and is drawn regardless.
                     s.SpringFlight = 1;
                 },
                 {kFlight[0], kFlight[1], kBottleLabel}},
        TextCase{"BottleLabelStaysAfterKerosene",
                 [](GameState& s) {
                     // BottleJustTaken stays unset here: the label depends on the count alone,
                     // while the two lines need the fresh pickup.
                     s.BottleCount = 1;
                     s.HasKerosene = 1;
                     s.KeroseneJustTaken = 1;
                 },
                 {kBottleLabel, kKeroseneLabel, kKeroseneLines[0], kKeroseneLines[1]}},
        TextCase{"KeroseneLinesHeldBackInFlight",
                 [](GameState& s) {
                     s.HasKerosene = 1;
                     s.KeroseneJustTaken = 1;
                     s.SpringFlight = 1;
                 },
                 {kFlight[0], kFlight[1], kKeroseneLabel}},
        TextCase{"LitStoveWithoutKerosene",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     heroOn(s, tcLitStove);
                 },
                 {kWarm}},
        TextCase{"LitStoveWithKeroseneSaysNothing",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     s.HasKerosene = 1;
                     // Even a fresh pickup is silent once the goal is reached, so only the label
                     // is left.
                     s.KeroseneJustTaken = 1;
                     heroOn(s, tcLitStove);
                 },
                 {kKeroseneLabel}},
        TextCase{"UnlitStoveWithKeroseneOnceOnIt",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     s.HasKerosene = 1;
                     heroOn(s, tcStove);
                 },
                 {kKeroseneLabel, kRefuel[0], kRefuel[1], kRefuel[2], kRefuel[3]}},
        // Moving right, the hero 16 pixels into the stove's cell still counts as the cell before it.
        TextCase{"UnlitStoveNotYetReachedMovingRight",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     s.HasKerosene = 1;
                     s.Board[10][11] = tcStove;
                     // 216 / 20 is 10 in integer division, so the cell looked up is column 10,
                     // although the stove is in column 11.
                     s.HeroX = 216;
                 },
                 {kKeroseneLabel}},
        TextCase{"UnlitStoveReachedMovingLeft",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     s.HasKerosene = 1;
                     s.Board[10][9] = tcStove;
                     // 196 / 20 is 9, so the same division already lands on the stove's column
                     // after only 4 pixels to the left.
                     s.HeroX = 196;
                 },
                 {kKeroseneLabel, kRefuel[0], kRefuel[1], kRefuel[2], kRefuel[3]}},
        // Off the board (a slide that never stopped drawing), no cell is the stove.
        TextCase{"HeroOffTheBoard",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     s.HasKerosene = 1;
                     // -22 / 20 truncates to row -1, which must not be used to read the board. A
                     // value from -19 to -1 would truncate to row 0 and miss this case.
                     s.HeroY = -22;
                 },
                 {kKeroseneLabel}},
        TextCase{"UnlitStoveAheadWithoutKerosene", [](GameState& s) { s.StoveNoKerosene = 1; }, {kNoKerosene}},
        TextCase{"UnlitStoveRemarkGivesWayToBottle",
                 [](GameState& s) {
                     s.StoveNoKerosene = 1;
                     s.BottleCount = 1;
                     // Both remarks would start at (460, 285); the bottle's lines win and the
                     // stove's is left out entirely.
                     s.BottleJustTaken = 1;
                 },
                 {kBottleLabel, kBottleLines[0], kBottleLines[1]}},
        // The first goal frame after a bottle: its lines, then the goal line over them; the
        // remarks are settled before the unlit-stove line is tested.
        TextCase{"GoalRightAfterBottle",
                 [](GameState& s) {
                     s.GoalReached = 1;
                     s.BottleCount = 1;
                     s.BottleJustTaken = 1;
                     s.StoveNoKerosene = 1;
                     heroOn(s, tcLitStove);
                 },
                 {kBottleLabel, kBottleLines[0], kBottleLines[1], kWarm}},
        TextCase{"FlightAndUnlitStoveOverlap",
                 [](GameState& s) {
                     s.SpringFlight = 1;
                     // Unlike a fresh pickup, the stove's remark is not held back by a flight. It
                     // is drawn after the flight lines, at the same place as the first of them.
                     s.StoveNoKerosene = 1;
                 },
                 {kFlight[0], kFlight[1], kNoKerosene}}),
    [](const auto& info) { return std::string(info.param.name); });

using DrawStageTest = ViewFixture;

// At the goal the remarks made on the way are done with: the unlit stove's no longer shows, even
// in the frame before the rules clear it.
TEST_F(DrawStageTest, AtTheGoalTheStoveRemarkIsNotDrawn) {
    s.GoalReached = 1;
    s.StoveNoKerosene = 1;
    DrawStage(surface, s);
    const std::vector<Op> texts = surface.texts();
    // No stove is put under the hero in this test, yet the warm line is expected: without
    // kerosene, reaching the goal is enough for it.
    EXPECT_EQ(texts.back(), kWarm);
    for (const Op& op : texts) EXPECT_NE(op, kNoKerosene);
}

TEST_F(DrawStageTest, DrawsPanelThenBoardColumnByColumnSkippingCellsThatAreNoTiles) {
    // The codes run from 0 to 9 and differ between mirrored cells, so swapping row and column
    // shows up: row 4, column 7 would get 5, while row 7, column 4 gets 9.
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) s.Board[row][column] = (row + 3 * column) % 10;
    // -1 and 10 lie just outside the tile codes 0 to 9, one on each side, and must leave no
    // operation behind.
    s.Board[4][7] = -1;
    s.Board[5][7] = 10;
    DrawStage(surface, s);

    std::vector<Op> expected{pattern(Picture::migi, 0, 440, 0)};
    // The column loop is the outer one because the order of the list is compared too, not just its
    // contents.
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row)
            if (!(column == 7 && (row == 4 || row == 5)))
                expected.push_back(pattern(Picture::maptip, (row + 3 * column) % 10, 20 * column, 20 * row));
    EXPECT_EQ(surface.only(Op::Pattern), expected);
}

// An icon goes into the item box in the frame that first has its item, and stays there: the rules
// note it shown after that frame.
TEST_F(DrawStageTest, DrawsEachIconUntilItIsNotedShown) {
    // Board tiles come from the same picture but end at x 420, so x 440 and up leaves only the
    // item box. Clearing the log afterwards makes each call report the latest drawing alone.
    auto icons = [this] {
        std::vector<Op> out;
        for (const Op& op : surface.only(Op::Pattern))
            if (op.x >= 440 && op.picture == Picture::maptip) out.push_back(op);
        surface.ops.clear();
        return out;
    };
    DrawStage(surface, s);
    EXPECT_TRUE(icons().empty());

    s.HasKerosene = 1;
    DrawStage(surface, s);
    EXPECT_EQ(icons(), std::vector<Op>{pattern(Picture::maptip, tcKerosene, 460, 95)});
    // The test sets the shown flag by hand, in place of the rules. HasKerosene stays 1, so the
    // flag alone is what keeps the icon from being drawn again.
    s.KeroseneIconShown = 1;
    s.BottleCount = 1;
    DrawStage(surface, s);
    EXPECT_EQ(icons(), std::vector<Op>{pattern(Picture::maptip, tcBottle, 460, 125)});
    s.BottleIconShown = 1;
    // A further bottle raises the count but brings no second icon while the flag is set.
    s.BottleCount = 2;
    DrawStage(surface, s);
    EXPECT_TRUE(icons().empty());
}

TEST_F(DrawStageTest, BothIconsInOnePassKeroseneFirst) {
    s.HasKerosene = 1;
    s.BottleCount = 3;
    DrawStage(surface, s);
    const std::vector<Op> patterns = surface.only(Op::Pattern);
    // One panel, 22 × 22 = 484 cells and two icons make 487 patterns, which puts the icons at
    // indexes 485 and 486.
    ASSERT_EQ(patterns.size(), 1u + 484u + 2u);
    EXPECT_EQ(patterns[485], pattern(Picture::maptip, tcKerosene, 460, 95));
    EXPECT_EQ(patterns[486], pattern(Picture::maptip, tcBottle, 460, 125));
}

TEST_F(DrawStageTest, NotReadyOrPausedDrawsNothing) {
    s.HasKerosene = 1;
    surface.readyValue = false;
    DrawStage(surface, s);
    EXPECT_TRUE(surface.ops.empty());
    // Ready again, so that the pause is the only thing left to stop the drawing.
    surface.readyValue = true;
    s.Paused = 1;
    DrawStage(surface, s);
    EXPECT_TRUE(surface.ops.empty());
}

// The success screen: every goal pass while the goal tile is animated, in the settlement's order.
TEST_F(DrawStageTest, SuccessScreenAfterTheStageTexts) {
    s.GoalReached = 1;
    s.EndPhase = 1;
    s.TotalTiles = 87;
    // With 87 tiles the score is 1000 - 87 + 3 × 200 = 1513, the figure expected in the last line.
    s.BottleCount = 3;
    s.BestScore = -1;
    heroOn(s, tcLitStove);
    DrawStage(surface, s);

    const std::vector<Op> texts = surface.texts();
    const std::vector<Op> expected{
        text("成功", 25, 0, clRed, 150, bold),
        menuText("Good!BestScore更新！", 140, 460),
        // One line every 16 pixels: 13-pixel text never touches the next line.
        text("得点精算", 50, 220, clBlack, 20, bold),
        text("クリアボーナス 1000", 50, 250, clBlack, 10, bold),
        text("移動タイル数", 50, 266, clBlack, 10, bold),
        text("87", 150, 266, clBlack, 10, bold),
        text("獲得湯たんぽ数 ", 50, 282, clBlack, 10, bold),
        text("3", 150, 282, clBlack, 10, bold),
        text("×200=", 200, 282, clBlack, 10, bold),
        text("600", 260, 282, clBlack, 10, bold),
        text("SCORE:", 50, 300, clRed, 20, bold),
        text("1513", 150, 300, clRed, 20, bold),
    };
    ASSERT_GE(texts.size(), expected.size());
    // Compared from the end of the list, because the counter, its label and the remarks come
    // before the success screen.
    EXPECT_EQ(std::vector<Op>(texts.end() - static_cast<long>(expected.size()), texts.end()), expected);
    EXPECT_EQ(texts[texts.size() - expected.size() - 1], kWarm);
}

TEST_F(DrawStageTest, SuccessScreenOnlyWhileTheGoalTileIsShown) {
    // Searches the whole log without clearing it, so the phase that does draw the screen has to be
    // tried last.
    auto hasSuccess = [this] {
        for (const Op& op : surface.texts())
            if (op.text == "成功") return true;
        return false;
    };
    s.GoalReached = 1;
    s.EndPhase = 0;
    DrawStage(surface, s);
    EXPECT_FALSE(hasSuccess());
    s.EndPhase = 2;
    DrawStage(surface, s);
    EXPECT_FALSE(hasSuccess());
    s.EndPhase = 1;
    DrawStage(surface, s);
    EXPECT_TRUE(hasSuccess());
}

// A known proven best is the target under the score, on either screen; unknown, nothing is added.
TEST_F(DrawStageTest, ResultScreensShowTheProvenBestUnderTheScore) {
    s.GoalReached = 1;
    s.EndPhase = 1;
    s.TotalTiles = 40;
    // The target sits 35 pixels below the score line on both screens: 300 gives 335 on success,
    // 290 gives 325 on failure.
    s.ProvenBest = 1311;
    DrawStage(surface, s);
    EXPECT_EQ(surface.texts().back(), text("最高可能スコア 1311", 50, 335, clBlack, 10, bold));

    surface.ops.clear();
    drawFailureScreen(surface, s);
    EXPECT_EQ(surface.texts().back(), text("最高可能スコア 1311", 50, 325, clBlack, 10, bold));

    surface.ops.clear();
    s.ProvenBest.reset();
    drawFailureScreen(surface, s);
    // With no target, the score is the last text again: no bonus and no bottles, less 40 tiles.
    EXPECT_EQ(surface.texts().back().text, "-40");
}

// A game played with a hint says so on either result screen, under the target; without, nothing is added.
TEST_F(DrawStageTest, ResultScreensTellAGamePlayedWithAHint) {
    s.GoalReached = 1;
    s.EndPhase = 1;
    s.HintUsed = 1;
    DrawStage(surface, s);
    // No proven best is set here, yet the line stays 15 pixels below the target's row, at 350 and
    // 340, instead of moving up.
    EXPECT_EQ(surface.texts().back(), text("ヒント使用", 50, 350, clBlue, 10, bold));
    surface.ops.clear();
    drawFailureScreen(surface, s);
    EXPECT_EQ(surface.texts().back(), text("ヒント使用", 50, 340, clBlue, 10, bold));
    surface.ops.clear();
    s.HintUsed = 0;
    drawFailureScreen(surface, s);
    for (const Op& op : surface.texts()) EXPECT_NE(op.text, "ヒント使用");
}

// "Better" is strictly greater than the best score.
TEST_F(DrawStageTest, BestScoreLineOnlyForABetterSuccessScore) {
    struct Case {
        std::int32_t best;
        bool line;
    };
    s.GoalReached = 1;
    s.EndPhase = 1;
    s.TotalTiles = 40;  // success score 960
    // Success with 40 tiles and no bottles scores 1000 - 40 = 960, so 959 and 960 sit on either
    // side of the limit; -1 is the best of a stage never finished.
    for (const Case c : {Case{-1, true}, Case{959, true}, Case{960, false}, Case{2000, false}}) {
        // Without this, the line drawn for the first two cases would still be found in the last
        // two.
        surface.ops.clear();
        s.BestScore = c.best;
        DrawStage(surface, s);
        bool line = false;
        for (const Op& op : surface.texts()) line = line || op.text == "Good!BestScore更新！";
        EXPECT_EQ(line, c.line) << "best score " << c.best;
    }
}

}  // namespace
}  // namespace slidora::test
