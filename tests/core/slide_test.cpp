/*
 * Tests where a slide ends and what it changes, shows and plays on the way. Each stage is a small
 * picture that GameFixture writes to a file, loads and starts; move() then runs one slide and
 * turns its timeline into the events and frames the tests compare. The table covers stops, pushes,
 * crushes, items and board edges. The single tests cover the goal, the order and content of
 * frames, and the same slides played without a timeline.
 */
#include <gtest/gtest.h>

#include "tests/core/game_fixture.h"

namespace slidora::testing {
namespace {

std::string dots(int n) { return std::string(n, '.'); }

// A picture whose column 1 holds the given cells top to bottom, everything else pillars.
std::vector<std::string> vertical(const std::string& cells) {
    // Column 0 is drawn as a pillar, and boardText fills the columns after 1 with pillars too. The
    // first character is row 0, so "#@" puts the hero in row 1.
    std::vector<std::string> rows;
    for (char c : cells) rows.push_back(std::string("#") + c);
    return rows;
}

using Cues = std::vector<std::string>;
// What a plain stop plays, whatever the hero ran into.
const Cues kBumpOnce = {"WallEffect", "Bump"};
// A push and a crush both play the pair twice; the cues alone do not tell them apart, the board
// and Crushed do.
const Cues kBumpTwice = {"WallEffect", "Bump", "WallEffect", "Bump"};

// A cell whose character is not a digit has the code -1.
struct CellIs {
    int row, column;
    std::int32_t code;
};

// totalTiles includes the tile entered by a push: ten tiles up to the snowman and one into its old
// place make 11.
struct SlideCase {
    const char* name;
    std::vector<std::string> rows;  // row 0 first; undrawn cells are pillars
    std::int32_t direction;
    int heroRow, heroColumn;
    int totalTiles;
    int crushed;
    Cues cues;
    std::vector<CellIs> cells;  // cells of the live board afterwards
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideRules : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideRules, EndsWhereTheRulesSay) {
    const SlideCase& c = GetParam();
    GameFixture f(c.rows);
    f.move(c.direction);

    EXPECT_EQ(f.heroRow(), c.heroRow);
    EXPECT_EQ(f.heroColumn(), c.heroColumn);
    // heroRow() and heroColumn() divide and round down, so a hero left between two cells could
    // pass the checks above; the remainders rule that out.
    EXPECT_EQ(f.s().HeroX % kCellPixels, 0);
    EXPECT_EQ(f.s().HeroY % kCellPixels, 0);
    EXPECT_EQ(f.s().TotalTiles, c.totalTiles);
    EXPECT_EQ(f.s().Crushed, c.crushed);
    // A move always ends at rest.
    EXPECT_EQ(f.s().Blocked, 1);
    EXPECT_EQ(f.s().SlideTiles, 0);
    // A crush settles the game; nothing else does here.
    const Cues settlement = {"Crush", "GameOverEffect", "failure screen", "crushed hero"};
    // cuesOnly() drops slide, flight and rest frames but keeps the failure screen and the crushed
    // hero, so a crush adds four entries. No crush case takes a bottle first, so its score, such
    // as -15, is below the -1 of an unfinished stage and no write, failed or not, takes place.
    Cues expected = c.cues;
    if (c.crushed) expected.insert(expected.end(), settlement.begin(), settlement.end());
    EXPECT_EQ(f.cuesOnly(), expected);
    for (const CellIs& cell : c.cells)
        EXPECT_EQ(f.s().Board[cell.row][cell.column], cell.code) << "cell " << cell.row << "," << cell.column;
    // Play never touches the stage as loaded.
    EXPECT_EQ(f.s().StageBoard, f.game.stage().cells);
}

// 10 + 1 + 11 cells fill all 22 columns, so boardText adds no pillar. The hero in column 10 has 11
// tiles to the right and 10 to the left, both too short to crush.
const std::string kOpenRow = std::string(10, '.') + "@" + std::string(11, '.');  // no pillar ring

// The tiles already slid decide a hit. From 10 on, a snowman with plain floor behind it moves one
// cell and the hero takes its place; from 15 on, a pillar or a snowman that cannot move crushes
// him. So 9 tiles stop and 10 push, 14 stop and 15 crush, and a possible push goes before a crush.
// Only plain floor takes a snowman: a non-digit cell, an unlit stove or a spring without a marker
// blocks it, though the hero slides over all three.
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

// The kerosene at column 2 makes the stove at column 4 the goal. Two tiles are counted by then,
// hence 1000 - 2, while TotalTiles runs on to 5 as the hero slides to column 6.
TEST(SlideGoal, KeroseneMakesTheUnlitStoveTheGoalAndTheSlideGoesOnUnseen) {
    GameFixture f({"", "#@k.s..#"});
    f.move(dirRight);
    const GameState& s = f.s();
    EXPECT_EQ(s.HasKerosene, 1);
    EXPECT_EQ(s.GoalReached, 1);
    EXPECT_EQ(s.StoveNoKerosene, 0);  // set on the way, settled by the goal's first frame
    EXPECT_EQ(f.heroColumn(), 6);  // the stove does not stop the slide
    EXPECT_EQ(s.TotalTiles, 5);
    // Raised at every tile step from the goal on: goal step, two tiles, the stop.
    EXPECT_EQ(s.EndPhase, 4);
    // Settled when the goal was found, before the goal tile counted.
    EXPECT_TRUE(f.game.settlement().done);
    EXPECT_EQ(f.game.settlement().score, 1000 - 2);
}

// One floor tile is counted before the stove at column 3, so the score is 1000 - 1 = 999.
TEST(SlideGoal, LitStoveIsTheGoalWithoutKerosene) {
    GameFixture f({"", "#@.S.#"});
    f.move(dirRight);
    EXPECT_EQ(f.s().GoalReached, 1);
    EXPECT_EQ(f.s().HasKerosene, 0);
    EXPECT_EQ(f.game.settlement().score, 999);
    EXPECT_EQ(f.heroColumn(), 4);
}

// The hero reaches column 12 after 11 tiles, enough to push the snowman at column 13 onto the
// floor behind it, but the goal was passed at column 2 and the snowman stays.
TEST(SlideGoal, NoPushAfterTheGoal) {
    GameFixture f({"", "#@S" + dots(10) + "m.#"});
    f.move(dirRight);
    EXPECT_EQ(f.heroColumn(), 12);
    EXPECT_EQ(f.s().Board[1][13], tcSnowman);
}

// Sixteen tiles into the pillar still set Crushed, but the goal has already settled the game. Code
// that reads Crushed as a failure must therefore look at GoalReached as well.
TEST(SlideGoal, ACrushAfterTheGoalStartsNoFailureSettlement) {
    GameFixture f({"", "#@S" + dots(15) + "#"});
    f.move(dirRight);
    EXPECT_EQ(f.s().Crushed, 1);
    EXPECT_EQ(f.s().GoalReached, 1);
    EXPECT_GE(f.s().EndPhase, 2);
    EXPECT_EQ(f.count("Crush"), 0);
    EXPECT_EQ(f.count("failure screen"), 0);
}

// The cue comes before the first frame of the tile that holds the item, not when the hero arrives
// there.
TEST(SlideFrames, EachTileIsFiveStepsAfterItsItemCueThenTheHeroAtRest) {
    GameFixture f({"", "#@k#"});
    f.move(dirRight);
    const std::vector<std::string> expected = {"Kerosene", "slide",      "slide", "slide", "slide",
                                               "slide",    "WallEffect", "Bump",  "rest"};
    EXPECT_EQ(f.events, expected);
    std::vector<std::int32_t> xs;
    for (const auto& frame : f.frames) xs.push_back(frame.heroX);
    // One tile is five steps of 4 pixels, from 20 at column 1 to 40 at column 2. The second 40 is
    // the rest frame.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{24, 28, 32, 36, 40, 40}));
    // The move is over: the game waits for a direction again.
    EXPECT_EQ(f.s().Direction, dirWaiting);
}

TEST(SlideFrames, FramesAfterTheGoalTileGoUnseenAndNothingFollows) {
    GameFixture f({"", "#@S..#"});
    f.move(dirRight);
    EXPECT_EQ(f.count("slide"), 5);
    EXPECT_EQ(f.count("slide unseen"), 10);
    EXPECT_EQ(f.count("rest"), 0);
    // Frames 0 to 4 are the goal step with phase 1. Each further tile raises it by one: frames 5
    // to 9 have 2, and frames 10 to 14 have 2 + 5 / 5 = 3.
    for (std::size_t i = 0; i < f.frames.size(); ++i)
        EXPECT_EQ(f.frames[i].endPhase, i < 5 ? 1 : static_cast<std::int32_t>(2 + (i - 5) / 5)) << "frame " << i;
}

// The counter starts at 0 and goes up only when a tile is complete, so the three tiles show 0, 1
// and 2 for five frames each.
TEST(SlideFrames, SlideCounterValueIsTheTileBeingMoved) {
    GameFixture f({"", "#@...#"});
    f.move(dirRight);
    std::vector<std::int32_t> tiles;
    for (const auto& frame : f.frames)
        if (frame.shot == Shot::SlideStep) tiles.push_back(frame.slideTiles);
    EXPECT_EQ(tiles, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
}

// What the frames have shown is part of the game: the rules settle the remarks, so the same state
// comes out with or without anyone watching. (The item icons drawn are the screens' own memory.)
TEST(SlideFrames, SettledRemarksAreTheRulesBusiness) {
    // The stove at column 4 is passed before the kerosene at column 6 is taken, so the first slide
    // leaves the remark set and reaches no goal. The slide back crosses the same stove with
    // kerosene and ends the game.
    GameFixture f({"", "#@b.s.k.#"});
    f.move(dirRight);  // a bottle, over the unlit stove, the kerosene
    EXPECT_EQ(f.s().StoveNoKerosene, 1);

    // A second game on the same file, moved without a timeline. It has to match the fixture's game
    // after both slides, which fails if a remark is settled only while frames are being recorded.
    Game headless;
    ASSERT_TRUE(headless.LoadStage(f.path, nullptr));
    headless.StartPlay();
    headless.MoveHero(dirRight);
    EXPECT_EQ(headless.state().StoveNoKerosene, 1);
    headless.MoveHero(dirLeft);  // back onto the stove: the goal
    f.move(dirLeft);
    EXPECT_EQ(f.s().GoalReached, 1);
    EXPECT_EQ(f.s().StoveNoKerosene, 0);
    EXPECT_EQ(f.s().BottleJustTaken, 0);
    EXPECT_EQ(headless.state().Board, f.s().Board);
    EXPECT_EQ(headless.state().StoveNoKerosene, 0);
    EXPECT_EQ(headless.state().TotalTiles, f.s().TotalTiles);
}

// dirWaiting is the value Direction holds between moves, so passing it must leave no cue, frame or
// rest entry in the timeline and must not move the hero.
TEST(SlideRules, WaitingDirectionDoesNothing) {
    GameFixture f({"", "#@..#"});
    f.move(dirWaiting);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.heroColumn(), 1);
}

}  // namespace
}  // namespace slidora::testing
