/*
 * Plays moves on small drawn boards and checks where the hero stops, what became of the cells, and
 * which cues and frames the host was asked for. The stopping, pushing and crushing rules sit in
 * one table whose rows run through the same parameterized test; separate tests cover the goal, the
 * frame sequence and moves cut short. Each test builds a fresh GameFixture, and its move() slides
 * the hero and then runs the failure settlement. The recording host keeps the events in order, so
 * a test can compare their sequence as well as the final state.
 */
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace slidora::testing {
namespace {

std::string dots(int n) { return std::string(n, '.'); }

// A picture whose column 1 holds the given cells top to bottom, everything else pillars.
std::vector<std::string> vertical(const std::string& cells) {
    // Each character becomes one row of two cells, so its index is the row number: in "#@" +
    // dots(15) + "#" the hero starts in row 1 and the last pillar is in row 17.
    std::vector<std::string> rows;
    for (char c : cells) rows.push_back(std::string("#") + c);
    return rows;
}

using Cues = std::vector<std::string>;
// A stop with neither a push nor a crush gives one pair of cues.
const Cues kBumpOnce = {"WallEffect", "Bump"};
// A push gives one pair for the hit and one for the stop a tile later. A crush is expected to give
// two pairs as well.
const Cues kBumpTwice = {"WallEffect", "Bump", "WallEffect", "Bump"};

struct CellIs {
    int row, column;
    // Signed, because a character that is no digit shows up on the board as -1.
    std::int32_t code;
};

// The table fills these fields by position, so a new order here needs the same change there.
struct SlideCase {
    const char* name;
    std::vector<std::string> rows;  // row 0 first; undrawn cells are pillars
    std::int32_t direction;
    int heroRow, heroColumn;
    // The game's running total, equal to this one move because each case starts a new game.
    int totalTiles;
    int crushed;
    // Without the settlement events: the test appends those itself when crushed is 1.
    Cues cues;
    std::vector<CellIs> cells;  // cells of the live board afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SlideCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideRules : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideRules, EndsWhereTheRulesSay) {
    const SlideCase& c = GetParam();
    GameFixture f(c.rows);
    f.move(c.direction);

    // heroRow() and heroColumn() divide by the cell size and drop the rest, so a hero left at x 32
    // would still read as column 1. The remainder checks below catch such a stop between cells.
    EXPECT_EQ(f.heroRow(), c.heroRow);
    EXPECT_EQ(f.heroColumn(), c.heroColumn);
    EXPECT_EQ(f.game.s.HeroX % kCellPixels, 0);
    EXPECT_EQ(f.game.s.HeroY % kCellPixels, 0);
    EXPECT_EQ(f.game.s.TotalTiles, c.totalTiles);
    EXPECT_EQ(f.game.s.Crushed, c.crushed);
    // A move always ends at rest.
    EXPECT_EQ(f.game.s.Blocked, 1);
    EXPECT_EQ(f.game.s.SlideTiles, 0);
    // A crush settles the game; nothing else does here.
    const Cues settlement = {"Crush", "end game", "GameOverEffect", "failure screen"};
    // The slide's cues come first, the settlement after them, so a crush expects eight events:
    // four from kBumpTwice and four more. cuesOnly() drops the frame events, so a wrong number of
    // frames does not show here.
    Cues expected = c.cues;
    if (c.crushed) expected.insert(expected.end(), settlement.begin(), settlement.end());
    EXPECT_EQ(f.host.cuesOnly(), expected);
    for (const CellIs& cell : c.cells)
        EXPECT_EQ(f.game.s.Board[cell.row][cell.column], cell.code) << "cell " << cell.row << "," << cell.column;
    // Play never touches the stage as loaded.
    EXPECT_EQ(f.game.s.StageBoard, f.game.stage().cells);
}

// The hero stands in column 10 of 22: 11 tiles from the right edge and 10 from the left, both
// short of the 15 that crush.
const std::string kOpenRow = std::string(10, '.') + "@" + std::string(11, '.');  // no pillar ring

// The cases sit on both sides of two limits. After 10 tiles a snowman with floor behind it is
// pushed one cell: from column 1 over 10 dots the hero meets it at 12, takes its cell and stops
// after 11 tiles, with the snowman at 13. After 15 tiles a hit on something that cannot give way
// crushes, where 14 only stop. A non-digit cell is passed like floor but still holds a snowman in
// front of it. The names must be unique and hold no spaces or punctuation, as GoogleTest builds
// test names from them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlideRules,
    ::testing::Values(
        SlideCase{"AdjacentPillarNoMove", {"", "#@#"}, dirRight, 1, 1, 0, 0, kBumpOnce, {}},
        SlideCase{"AdjacentSnowmanNoMove", {"", "#m", "#@"}, dirUp, 2, 1, 0, 0, kBumpOnce, {{1, 1, tcSnowman}}},
        SlideCase{"NineTilesIntoSnowmanStops",
                  {"", "#@" + dots(9) + "m.#"}, dirRight, 1, 10, 9, 0, kBumpOnce, {{1, 11, tcSnowman}, {1, 12, tcFloor}}},
        SlideCase{"TenTilesIntoSnowmanPushes",
                  {"", "#@" + dots(10) + "m.#"}, dirRight, 1, 12, 11, 0, kBumpTwice,
                  {{1, 12, tcFloor}, {1, 13, tcSnowman}}},
        SlideCase{"TenTilesLeftPushes",
                  {"", "#.m" + dots(10) + "@#"}, dirLeft, 1, 2, 11, 0, kBumpTwice, {{1, 1, tcSnowman}, {1, 2, tcFloor}}},
        SlideCase{"FourteenTilesIntoPillarStops", {"", "#@" + dots(14) + "#"}, dirRight, 1, 15, 14, 0, kBumpOnce, {}},
        SlideCase{"FifteenTilesIntoPillarCrushes", {"", "#@" + dots(15) + "#"}, dirRight, 1, 16, 15, 1, kBumpTwice, {}},
        SlideCase{"FifteenTilesDownIntoPillarCrushes", vertical("#@" + dots(15) + "#"), dirDown, 16, 1, 15, 1,
                  kBumpTwice, {}},
        SlideCase{"FourteenTilesUpIntoPillarStops", vertical("#" + dots(14) + "@#"), dirUp, 1, 1, 14, 0, kBumpOnce, {}},
        SlideCase{"FastHitOnSnowmanWithFloorBehindPushesNeverCrushes",
                  {"", "#@" + dots(15) + "m.#"}, dirRight, 1, 17, 16, 0, kBumpTwice, {{1, 18, tcSnowman}}},
        SlideCase{"SnowmanBehindSnowmanCrushes",
                  {"", "#@" + dots(15) + "mm#"}, dirRight, 1, 16, 15, 1, kBumpTwice,
                  {{1, 17, tcSnowman}, {1, 18, tcSnowman}}},
        SlideCase{"PillarBehindSnowmanCrushes", {"", "#@" + dots(15) + "m#"}, dirRight, 1, 16, 15, 1, kBumpTwice, {}},
        SlideCase{"KeroseneBehindSnowmanCrushes", {"", "#@" + dots(15) + "mk#"}, dirRight, 1, 16, 15, 1, kBumpTwice,
                  {{1, 18, tcKerosene}}},
        SlideCase{"BottleBehindSnowmanCrushes", {"", "#@" + dots(15) + "mb#"}, dirRight, 1, 16, 15, 1, kBumpTwice, {}},
        SlideCase{"SpringBehindSnowmanCrushes", {"", "#@" + dots(15) + "mj#"}, dirRight, 1, 16, 15, 1, kBumpTwice, {}},
        SlideCase{"MarkerBehindSnowmanCrushes", {"", "#@" + dots(15) + "mx#"}, dirRight, 1, 16, 15, 1, kBumpTwice, {}},
        SlideCase{"StoveBehindSnowmanCrushes", {"", "#@" + dots(15) + "ms#"}, dirRight, 1, 16, 15, 1, kBumpTwice, {}},
        // A second start cell; the hero starts on the rightmost one.
        SlideCase{"StartBehindSnowmanCrushes", {"", "#.0m" + dots(15) + "@#"}, dirLeft, 1, 4, 15, 1, kBumpTwice,
                  {{1, 2, tcStart}, {1, 3, tcSnowman}}},
        SlideCase{"NonDigitBehindSnowmanCrushes", {"", "#@" + dots(15) + "m?#"}, dirRight, 1, 16, 15, 1, kBumpTwice,
                  {{1, 18, -1}}},
        SlideCase{"UnlitStoveWithoutKeroseneIsPassedOver", {"", "#@..s..#"}, dirRight, 1, 6, 5, 0, kBumpOnce,
                  {{1, 4, tcStove}}},
        SlideCase{"NonDigitCellIsFloor", {"", "#@.?..#"}, dirRight, 1, 5, 4, 0, kBumpOnce, {{1, 3, -1}}},
        SlideCase{"ItemsAreTakenAndCuedBeforeTheBump", {"", "#@.k.b.b#"}, dirRight, 1, 7, 6, 0,
                  {"Kerosene", "Bottle", "Bottle", "WallEffect", "Bump"},
                  {{1, 3, tcFloor}, {1, 5, tcFloor}, {1, 7, tcFloor}}},
        SlideCase{"SpringWithoutLandingMarkerIsFloor", {"", "#@.j..#"}, dirRight, 1, 5, 4, 0, kBumpOnce,
                  {{1, 3, tcSpring}}},
        // No pillar ring: beyond the board counts as pillar.
        SlideCase{"OpenEdgeRightStops", {"", kOpenRow}, dirRight, 1, 21, 11, 0, kBumpOnce, {}},
        SlideCase{"OpenEdgeLeftStops", {"", kOpenRow}, dirLeft, 1, 0, 10, 0, kBumpOnce, {}},
        SlideCase{"OpenEdgeTopStopsAtOnce", {"@"}, dirUp, 0, 0, 0, 0, kBumpOnce, {}},
        SlideCase{"OpenEdgeLongSlideCrushes", {"", "@" + std::string(21, '.')}, dirRight, 1, 21, 21, 1, kBumpTwice, {}},
        SlideCase{"SnowmanOnTheEdgeIsNeverPushedOffTheBoard", {"", std::string(10, '.') + "@" + dots(10) + "m"},
                  dirRight, 1, 20, 10, 0, kBumpOnce, {{1, 21, tcSnowman}}},
        SlideCase{"SnowmanOnTheBottomEdgeCrushes", vertical("@" + dots(20) + "m"), dirDown, 20, 1, 20, 1, kBumpTwice,
                  {{21, 1, tcSnowman}}}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST(SlideGoal, KeroseneMakesTheUnlitStoveTheGoalAndTheSlideGoesOnUnseen) {
    GameFixture f({"", "#@k.s..#"});
    f.move(dirRight);
    const GameState& s = f.game.s;
    EXPECT_EQ(s.HasKerosene, 1);
    EXPECT_EQ(s.GoalReached, 1);
    EXPECT_EQ(s.StoveNoKerosene, 1);
    EXPECT_EQ(f.heroColumn(), 6);  // the stove does not stop the slide
    EXPECT_EQ(s.TotalTiles, 5);
    // Raised at every tile step from the goal on: goal step, two tiles, the stop.
    EXPECT_EQ(s.EndPhase, 4);
    // Settled when the goal was found, before the goal tile counted.
    EXPECT_TRUE(f.game.settlement.done);
    // The stove is the third tile, so two were counted by then and two points come off 1000.
    EXPECT_EQ(f.game.settlement.score, 1000 - 2);
}

TEST(SlideGoal, LitStoveIsTheGoalWithoutKerosene) {
    // The stove is in column 3, so one tile was counted when it was found: 1000 - 1. The hero
    // still slides past it and stops at the pillar, in column 4.
    GameFixture f({"", "#@.S.#"});
    f.move(dirRight);
    EXPECT_EQ(f.game.s.GoalReached, 1);
    EXPECT_EQ(f.game.s.HasKerosene, 0);
    EXPECT_EQ(f.game.settlement.score, 999);
    EXPECT_EQ(f.heroColumn(), 4);
}

TEST(SlideGoal, NoPushAfterTheGoal) {
    // The hero slides 11 tiles to the snowman, more than the 10 that push, and floor lies behind
    // it. Only the goal passed on the way keeps it in place.
    GameFixture f({"", "#@S" + dots(10) + "m.#"});
    f.move(dirRight);
    EXPECT_EQ(f.heroColumn(), 12);
    EXPECT_EQ(f.game.s.Board[1][13], tcSnowman);
}

TEST(SlideGoal, ACrushAfterTheGoalStartsNoFailureSettlement) {
    // The stove and 15 dots make 16 tiles, enough to crush. Crushed is still set, so it does not
    // mean a lost game by itself: GoalReached has to be read with it.
    GameFixture f({"", "#@S" + dots(15) + "#"});
    f.move(dirRight);
    EXPECT_EQ(f.game.s.Crushed, 1);
    EXPECT_EQ(f.game.s.GoalReached, 1);
    EXPECT_GE(f.game.s.EndPhase, 2);
    EXPECT_EQ(f.host.count("Crush"), 0);
    EXPECT_EQ(f.host.count("failure screen"), 0);
}

TEST(SlideFrames, EachTileIsFiveComposedAndPresentedStepsAfterItsItemCue) {
    // A tile of 20 pixels is five steps of 4. The first recorded x is 24, not 20, because the hero
    // is moved before the frame is composed.
    GameFixture f({"", "#@k#"});
    f.move(dirRight);
    const std::vector<std::string> expected = {"Kerosene", "slide", "present", "slide",      "present", "slide",
                                               "present",  "slide", "present", "slide",      "present", "WallEffect",
                                               "Bump"};
    EXPECT_EQ(f.host.events, expected);
    std::vector<std::int32_t> xs;
    for (const auto& frame : f.host.frames) xs.push_back(frame.heroX);
    EXPECT_EQ(xs, (std::vector<std::int32_t>{24, 28, 32, 36, 40}));
}

TEST(SlideFrames, FramesAfterTheGoalTileAreComposedButNotPresented) {
    // Three tiles make 15 frames, of which the goal tile's five are shown. EndPhase is 1 during
    // those and then rises once per tile: frames 5 to 9 see 2, frames 10 to 14 see 3.
    GameFixture f({"", "#@S..#"});
    f.move(dirRight);
    EXPECT_EQ(f.host.count("slide"), 15);
    EXPECT_EQ(f.host.count("present"), 5);
    for (std::size_t i = 0; i < f.host.frames.size(); ++i)
        EXPECT_EQ(f.host.frames[i].endPhase, i < 5 ? 1 : static_cast<std::int32_t>(2 + (i - 5) / 5)) << "frame " << i;
}

TEST(SlideFrames, SlideCounterValueIsTheTileBeingMoved) {
    // The counter rises after a tile's fifth frame, so the first tile is drawn with 0 and the
    // third with 2.
    GameFixture f({"", "#@...#"});
    f.move(dirRight);
    std::vector<std::int32_t> tiles;
    for (const auto& frame : f.host.frames) tiles.push_back(frame.slideTiles);
    EXPECT_EQ(tiles, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
}

TEST(SlideFrames, AFrameThatCannotBeDrawnEndsTheMoveMidTileAndLaterMovesGoOnFromThatCell) {
    GameFixture f({"", "#@.....#"});
    f.host.failComposeAt = 2;  // the third step of the first tile
    f.move(dirRight);
    // The step comes before the compose that fails and is not taken back, which leaves three steps
    // of 4 pixels. The unfinished tile is not counted.
    EXPECT_EQ(f.game.s.HeroX, 20 + 12);
    EXPECT_EQ(f.game.s.TotalTiles, 0);
    EXPECT_EQ(f.host.count("present"), 2);

    // The host counts compose calls over its whole life, so index 2 does not come again and this
    // move is drawn to its end. The 12 pixels of offset stay with the hero.
    f.move(dirRight);
    EXPECT_EQ(f.game.s.HeroX, 32 + 100);  // whole tiles from cell 1: cell 6
    EXPECT_EQ(f.game.s.TotalTiles, 5);
    f.move(dirLeft);
    EXPECT_EQ(f.game.s.HeroX, 32);
    f.move(dirUp);  // the pillar row above: no move
    EXPECT_EQ(f.game.s.HeroY, 20);
    EXPECT_EQ(f.game.s.TotalTiles, 10);
}

TEST(SlideFrames, AFrameFailureOnTheEdgeOfAnOpenBoardStaysOnTheBoard) {
    // Stopped 4 pixels into the top row's last tile, then pushed at every edge.
    std::vector<std::string> rows(kBoardSize, std::string(kBoardSize, '.'));
    // One free cell lies to the right. At x 404 the hero still counts as in column 20, so the next
    // move adds one tile, to 424, and the later ones meet the edge.
    rows[0][20] = '@';
    GameFixture f(rows);
    f.host.failComposeAt = 0;
    f.move(dirRight);
    EXPECT_EQ(f.game.s.HeroX, 404);
    for (std::int32_t d : {dirRight, dirUp, dirRight}) f.move(d);
    EXPECT_EQ(f.game.s.HeroX, 424);
    EXPECT_EQ(f.game.s.HeroY, 0);
    EXPECT_EQ(f.game.s.TotalTiles, 1);
}

// This runs under the suite name SlideRules, the table's tests under Cases/SlideRules, so a test
// filter has to allow for both.
TEST(SlideRules, WaitingDirectionDoesNothing) {
    GameFixture f({"", "#@..#"});
    f.move(dirWaiting);
    EXPECT_TRUE(f.host.events.empty());
    EXPECT_EQ(f.heroColumn(), 1);
}

}  // namespace
}  // namespace slidora::testing
