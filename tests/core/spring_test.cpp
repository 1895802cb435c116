#include <gtest/gtest.h>

#include "tests/core/game_fixture.h"

namespace slidora::testing {
namespace {

std::vector<std::int32_t> flightHeights(const GameFixture& f) {
    std::vector<std::int32_t> ys;
    for (const auto& frame : f.frames)
        if (frame.shot == Shot::Flight) ys.push_back(frame.heroY);
    return ys;
}

// A stage whose spring sits in the given row, one cell right of the start, with the landing marker
// in landingRow, column 4; from the marker the slide goes on right for two tiles.
std::vector<std::string> springStage(int springRow, int landingRow) {
    std::vector<std::string> rows(kBoardSize, "#");
    rows[springRow] = "#@j#";
    rows[landingRow] = "####x..#";
    return rows;
}

struct FlightCase {
    const char* name;
    int springRow, landingRow;
    std::vector<std::int32_t> heights;  // HeroY of every flight frame
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class SpringFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(SpringFlight, RisesPausesReappearsAndFalls) {
    const FlightCase& c = GetParam();
    GameFixture f(springStage(c.springRow, c.landingRow));
    f.move(dirRight);

    EXPECT_EQ(flightHeights(f), c.heights);
    // The hero leaves from the spring's column and comes down above the marker.
    std::vector<std::int32_t> xs;
    for (const auto& frame : f.frames)
        if (frame.shot == Shot::Flight) xs.push_back(frame.heroX);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), 40);
    EXPECT_EQ(xs.back(), 80);
    EXPECT_EQ(f.cuesOnly(), (std::vector<std::string>{"SpringThrow", "pause 150", "SpringLand", "WallEffect", "Bump"}));
    // Landed on the marker, then two more tiles to the right.
    EXPECT_EQ(f.heroRow(), c.landingRow);
    EXPECT_EQ(f.heroColumn(), 6);
    EXPECT_EQ(f.s().TotalTiles, 1 + 2);
    EXPECT_EQ(f.s().SpringFlight, 0);
    EXPECT_EQ(f.s().Board[c.springRow][2], tcSpring);  // never used up
}

INSTANTIATE_TEST_SUITE_P(
    Heights, SpringFlight,
    ::testing::Values(
        FlightCase{"FromRowTenToRowTwelve", 10, 12,
                   {180, 160, 140, 121, 102, 83, 65, 47, 29, 12, -5, -22,  // rise
                    0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240}},
        FlightCase{"RiseReachingExactlyMinusTwentyGoesOn", 2, 5, {20, 0, -20, -39, 0, 20, 40, 60, 80, 100}},
        FlightCase{"LandingInRowOneFallsOneFrame", 2, 1, {20, 0, -20, -39, 0, 20}},
        FlightCase{"LandingInTheTopRowLandsAtOnce", 2, 0, {20, 0, -20, -39, 0}}),
    [](const ::testing::TestParamInfo<FlightCase>& info) { return std::string(info.param.name); });

TEST(SpringJump, FramesFollowTheFlightAndThePauseHasNoFrame) {
    GameFixture f(springStage(2, 5));
    f.move(dirRight);
    // Five tile frames onto the spring, then the flight: four rise frames, the pause, six more.
    std::vector<std::string> expected(5, "slide");
    expected.push_back("SpringThrow");
    expected.insert(expected.end(), 4, "flight");
    expected.push_back("pause 150");
    expected.insert(expected.end(), 6, "flight");
    expected.push_back("SpringLand");
    expected.insert(expected.end(), 10, "slide");
    expected.insert(expected.end(), {"WallEffect", "Bump", "rest"});
    EXPECT_EQ(f.events, expected);
}

TEST(SpringJump, ALongSlideOntoASpringNeverCrushesAtTheMarker) {
    std::vector<std::string> rows(kBoardSize, "#");
    rows[1] = "#@" + std::string(16, '.') + "j#";
    rows[5] = "#x#";
    GameFixture f(rows);
    f.move(dirRight);
    EXPECT_EQ(f.s().Crushed, 0);
    EXPECT_EQ(f.heroRow(), 5);
    EXPECT_EQ(f.heroColumn(), 1);
    EXPECT_EQ(f.s().TotalTiles, 17);
    EXPECT_EQ(f.cuesOnly(), (std::vector<std::string>{"SpringThrow", "pause 150", "SpringLand", "WallEffect", "Bump"}));
}

TEST(SpringJump, ASpringInFrontOfAPillarStillThrows) {
    std::vector<std::string> rows(kBoardSize, "#");
    rows[1] = "#@j#";
    rows[3] = "#x.#";
    GameFixture f(rows);
    f.move(dirRight);
    EXPECT_EQ(f.heroRow(), 3);
    EXPECT_EQ(f.heroColumn(), 2);
}

TEST(SpringJump, ASpringMetAgainInTheSameMoveEndsTheMoveOnIt) {
    // The marker lies before the spring, in line: the same throw would repeat for ever.
    std::vector<std::string> rows(kBoardSize, "#");
    rows[1] = "#@x.j#";
    GameFixture f(rows);
    f.move(dirRight);
    EXPECT_EQ(f.heroColumn(), 4);
    EXPECT_EQ(f.s().Board[1][4], tcSpring);
    EXPECT_EQ(f.count("SpringThrow"), 1);
    EXPECT_EQ(f.s().TotalTiles, 3 + 2);
    EXPECT_EQ(f.count("Bump"), 0);
    EXPECT_EQ(f.s().Blocked, 1);
    EXPECT_EQ(f.s().SlideTiles, 0);

    // The next move from the spring throws again, and again ends on it.
    f.move(dirRight);
    EXPECT_EQ(f.count("SpringThrow"), 2);
    EXPECT_EQ(f.heroColumn(), 4);

    // Thrown, then on to the left from the marker.
    f.move(dirLeft);
    EXPECT_EQ(f.count("SpringThrow"), 3);
    EXPECT_EQ(f.heroColumn(), 1);
}

TEST(SpringJump, AnotherSpringThrowsAgainInTheSameMove) {
    std::vector<std::string> rows(kBoardSize, "#");
    rows[1] = "#@j.x.j#";
    GameFixture f(rows);
    f.move(dirRight);
    EXPECT_EQ(f.count("SpringThrow"), 2);  // the first spring, then the second
    EXPECT_EQ(f.heroColumn(), 6);               // the second spring, met again
}

TEST(SpringJump, AFlightAfterTheGoalGoesUnseenAndItsCuesStillPlay) {
    std::vector<std::string> rows(kBoardSize, "#");
    rows[1] = "#@S.j#";
    rows[4] = "#x.#";
    GameFixture f(rows);
    f.move(dirRight);
    EXPECT_EQ(f.count("slide"), 5);  // the goal tile only
    EXPECT_EQ(f.count("flight"), 0);
    EXPECT_GT(f.count("flight unseen"), 0);
    EXPECT_EQ(f.count("SpringThrow"), 1);
    EXPECT_EQ(f.count("SpringLand"), 1);
    EXPECT_EQ(f.heroRow(), 4);
    EXPECT_EQ(f.heroColumn(), 2);
}

TEST(SpringJump, TheLandingMarkerLiesAnywhereTheFlightEnds) {
    // Thrown while moving up: the slide goes on upward from the marker.
    std::vector<std::string> rows(kBoardSize, "#");
    rows[10] = "#.#";
    rows[11] = "#j#";
    rows[12] = "#@#";
    rows[18] = "###.";
    rows[19] = "###x";
    GameFixture f(rows);
    f.move(dirUp);
    EXPECT_EQ(f.heroRow(), 18);
    EXPECT_EQ(f.heroColumn(), 3);
    EXPECT_EQ(f.s().TotalTiles, 2);
}

}  // namespace
}  // namespace slidora::testing
