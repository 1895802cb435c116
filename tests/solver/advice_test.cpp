#include <gtest/gtest.h>

#include "solver/advice.h"
#include "stage/play_moves.h"
#include "solver/solver.h"
#include "tests/core/board_fixture.h"
#include "tests/solver/busy_field.h"
#include "tests/solver/random_field.h"

namespace slidora::testing {
namespace {

// A position of a game on a pictured stage: the stage's start, then some moves.
GameState positionAfter(const TempDir& dir, const std::vector<std::string>& rows, std::string_view moves) {
    std::string error;
    const auto played = playMoves(dir.write("stage.ST2", stageFileText(rows)), moves, false, &error);
    if (!played) throw std::runtime_error(error);
    return played->state;
}

// The best final score from a position after one slide: the slide's own end, or the best from there.
std::int32_t bestAfter(const GameState& position, std::int32_t direction) {
    Game game;
    game.restore(position);
    game.MoveHero(direction);
    if (game.ended()) return game.settlement().score;
    const SolveReport report = solvePosition(game.state());
    return report.best ? report.best->score : INT32_MIN;
}

struct HintCase {
    const char* name;
    std::vector<std::string> rows;
    std::string moves;        // made before the hint is asked
    std::int32_t direction;   // the one best slide
    std::int32_t score;
    bool success;
    std::optional<std::int32_t> clearScore;  // the best clear from the position, when one is left
};

const HintCase kHintCases[] = {
    // The bottle first: 1000 + 200 - 3.
    {"detour for a bottle", {"", "#@.b#", "##..#", "###S#"}, "", dirRight, 1197, true, 1197},
    // Fourteen bottles on the way to a crush pay more than the stove next door, whose clear counts
    // no tile.
    {"a crush pays more", {"", "#@bbbbbbbbbbbbbb.#", "#S################"}, "", dirRight, 200 * 14 - 15, false, 1000},
    // Halfway through a game, the kerosene taken: down onto the unlit stove.
    {"mid-game", {"", "#@k..#", "####.#", "####s#"}, "R", dirDown, 1000 - 4, true, 1000 - 4},
    // No kerosene anywhere: the unlit stove below is never lit, and only the crush of the one slide
    // right, two bottles and nineteen tiles, ends the game.
    {"no clear left", {"", "#@bb.................", "#s##################"}, "", dirRight, 200 * 2 - 19, false, std::nullopt},
};

TEST(Hint, IsTheFirstSlideOfTheBestContinuation) {
    for (const HintCase& c : kHintCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const GameState position = positionAfter(dir, c.rows, c.moves);
        const Hint hint = bestNextSlide(position);
        ASSERT_EQ(hint.kind, Hint::Kind::Move);
        EXPECT_EQ(hint.direction, c.direction);
        EXPECT_EQ(hint.score, c.score);
        EXPECT_EQ(hint.success, c.success);
        EXPECT_EQ(hint.clearScore, c.clearScore);
        // And the solver agrees: that slide keeps the best score within reach.
        const SolveReport report = solvePosition(position);
        ASSERT_TRUE(report.best);
        EXPECT_EQ(std::max(report.best->score, report.bestSuccess ? report.bestSuccess->score : INT32_MIN), hint.score);
        EXPECT_EQ(bestAfter(position, hint.direction), hint.score);
        // Given time it needs far less of, the hint is the same, and proven.
        const Hint timed = bestNextSlide(position, {}, 0, kHintWithin);
        EXPECT_EQ(timed.kind, Hint::Kind::Move);
        EXPECT_EQ(timed.direction, hint.direction);
        EXPECT_EQ(timed.score, hint.score);
        EXPECT_TRUE(timed.proven);
    }
}

// A stage far too big to prove in a fraction of a second: the hint given then is the first slide
// of the best game found so far, marked not proven: a slide that goes somewhere.
TEST(Hint, GivesTheBestFoundSoFarWhenTimeRunsOut) {
    const GameState position = randomField(4242, {{tcBottle, 60}, {tcSnowman, 12}, {tcLitStove, 1}, {tcStart, 1}});
    const Hint hint = bestNextSlide(position, {}, 0, std::chrono::milliseconds(200));
    ASSERT_EQ(hint.kind, Hint::Kind::Move);
    EXPECT_FALSE(hint.proven);
    Game game;
    game.restore(position);
    game.MoveHero(hint.direction);
    EXPECT_TRUE(game.ended() || game.state().HeroX != position.HeroX || game.state().HeroY != position.HeroY);
    // The bound of positions stops it the same way.
    const Hint bounded = bestNextSlide(position, {}, 2000, std::chrono::seconds(60));
    ASSERT_EQ(bounded.kind, Hint::Kind::Move);
    EXPECT_FALSE(bounded.proven);
    // A stop the player asked for wants no answer at all.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(bestNextSlide(position, stop.get_token(), 0, std::chrono::milliseconds(200)).kind, Hint::Kind::Unsettled);
}

TEST(Hint, SaysSoWhenTheSearchCouldNotSettleIt) {
    TempDir dir;
    // Far more positions than a bound of a hundred.
    const GameState position = positionAfter(dir, busyField(), "");
    EXPECT_EQ(bestNextSlide(position, {}, 100).kind, Hint::Kind::Unsettled);
    EXPECT_FALSE(bestRoute(position, {}, 100).settled);
    // Nothing ever ends a game that only runs round a closed ring.
    const GameState ring = positionAfter(dir, {"", "#@..#", "#.#.#", "#...#"}, "");
    EXPECT_EQ(bestNextSlide(ring).kind, Hint::Kind::NoEnd);
}

struct OutlookCase {
    const char* name;
    std::vector<std::string> rows;
    std::string moves;
    StoveOutlook outlook;
};

TEST(DeadEnd, IsToldWhereTheStoveIsOutOfReachOnly) {
    const OutlookCase cases[] = {
        {"the stove ahead", {"", "#@..#", "###.#", "###S#"}, "", StoveOutlook::Reachable},
        {"no kerosene for the unlit stove", {"", "#@........s.#"}, "R", StoveOutlook::Unreachable},
        {"walled off", {"", "#@..#", "#####", "#S..#"}, "", StoveOutlook::Unreachable},
        {"kerosene taken, the stove ahead", {"", "#@k..#", "####.#", "####s#"}, "R", StoveOutlook::Reachable},
        // The snowman pushed into the only way on.
        {"a snowman pushed into the gap", {"", "#@..........m.#", "#############.#", "#############S#"}, "R",
         StoveOutlook::Unreachable},
    };
    for (const OutlookCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EXPECT_EQ(stoveOutlook(positionAfter(dir, c.rows, c.moves)), c.outlook);
    }
}

}  // namespace
}  // namespace slidora::testing
