#include <gtest/gtest.h>

#include <functional>
#include <unordered_map>
#include <queue>
#include <random>

#include "core/game.h"
#include "stage/play_moves.h"
#include "tests/solver/random_field.h"
#include "tests/solver/whole_state_key.h"
#include "solver/solver.h"
#include "solver/solver_layout.h"
#include "solver/solver_search.h"
#include "solver/solver_step.h"
#include "tests/core/board_fixture.h"

namespace slidora::testing {
namespace {

struct Solved {
    TempDir dir;
    std::string path;
    std::optional<SolveReport> report;
    std::string error;

    explicit Solved(const std::vector<std::string>& rows, std::uint64_t maxStates = 0) {
        path = dir.write("stage.ST2", stageFileText(rows));
        report = solveStageFile(path, maxStates, &error);
    }
};

// The moves of an end play, through the same headless play as the play command, to its result and score.
void expectReplays(const std::string& path, const SolvedEnd& end) {
    std::string error;
    const auto played = playMoves(path, end.moves, false, &error);
    ASSERT_TRUE(played) << error;
    EXPECT_EQ(played->result, end.result) << end.moves;
    EXPECT_EQ(played->movesUsed, static_cast<int>(end.moves.size())) << "the game ended early: " << end.moves;
    EXPECT_EQ(played->score, end.score) << end.moves;
}

struct OptimumCase {
    const char* name;
    std::vector<std::string> rows;
    std::optional<std::int32_t> best;         // the best score of any end
    PlayResult result;                        // the end that scores it
    std::int32_t tiles, bottles;              // as its result screen shows them
    std::optional<std::int32_t> bestSuccess;  // none: the goal cannot be reached
    const char* moves;                        // the one best game, where only one exists
};

void PrintTo(const OptimumCase& c, std::ostream* os) { *os << c.name; }

// A long dead-end corridor from the start to a bottle: going there and back costs 300 tiles.
const std::vector<std::string> kFarBottle = {
    "######################", "#..............@..S###", "#.####################", "#..............#######",
    "##############.#######", "#..............#######", "#.####################", "#..............#######",
    "##############.#######", "#..............#######", "#.####################", "#..............#######",
    "##############.#######", "#..............#######", "#.####################", "#..............#######",
    "##############.#######", "#..............#######", "#.####################", "#.............b#######",
};

// Two bottles down two dead ends, each worth its errand; no bound on a single errand sees what
// running both costs, so a proof takes searching.
const std::vector<std::string> kTwoErrands = {
    "", "#......@......S#", "#.#####.########", "#.#####.########", "#.#####.########",
    "#....b#.########", "#######.########", "#######....b####",
};

class Optimum : public ::testing::TestWithParam<OptimumCase> {};

TEST_P(Optimum, IsFoundProvenAndReplays) {
    const OptimumCase& c = GetParam();
    Solved s(c.rows);
    ASSERT_TRUE(s.report) << s.error;
    const SolveReport& r = *s.report;
    EXPECT_TRUE(r.provenOptimal);
    EXPECT_GE(r.states, 1u);

    ASSERT_EQ(r.best.has_value(), c.best.has_value());
    if (c.best) {
        EXPECT_EQ(r.best->score, *c.best);
        EXPECT_EQ(r.best->result, c.result);
        EXPECT_EQ(r.best->totalTiles, c.tiles);
        EXPECT_EQ(r.best->bottles, c.bottles);
        const std::int32_t bonus = c.result == PlayResult::Success ? 1000 : 0;
        EXPECT_EQ(r.best->score, bonus + 200 * r.best->bottles - r.best->totalTiles);
        if (*c.moves) {
            EXPECT_EQ(r.best->moves, c.moves);
        }
        expectReplays(s.path, *r.best);
    } else {
        EXPECT_FALSE(r.bestSuccess);
    }

    ASSERT_EQ(r.bestSuccess.has_value(), c.bestSuccess.has_value());
    if (c.bestSuccess) {
        EXPECT_EQ(r.bestSuccess->score, *c.bestSuccess);
        EXPECT_EQ(r.bestSuccess->result, PlayResult::Success);
        expectReplays(s.path, *r.bestSuccess);
    }
}

using R = PlayResult;

INSTANTIATE_TEST_SUITE_P(
    Stages, Optimum,
    ::testing::Values(
        // Right, down, left: the only way to the stove; eight tiles before it.
        OptimumCase{"ForcedRoute", {"", "#@...", "####.", "####.", "#S...", "#####"}, 992, R::Success, 8, 0, 992, "RDL"},
        // Down for the bottle and back up costs four tiles and earns 200.
        OptimumCase{"BottleWorthTheDetour", {"", "#@...S", "#.####", "#b####"}, 1193, R::Success, 7, 1, 1193, "DUR"},
        OptimumCase{"BottleNotWorthTheDetour", kFarBottle, 998, R::Success, 2, 0, 998, "R"},
        // The errand down from the start first, for the other ends at the start's row left of it:
        // 6 + 4 + 4 + 6 tiles, then 6 + 4 + 4 + 4 + 4 and 12 to the stove.
        OptimumCase{"BothErrandsInTheOnlyOrder", kTwoErrands, 1346, R::Success, 54, 2, 1346, "DRLULDRLUR"},
        // Ten tiles push the snowman one cell on; the hero then stands above the way down.
        OptimumCase{"PushNeededToPass",
                    {"", "#@..........m.#", "############.##", "############S##"}, 988, R::Success, 12, 0, 988, "RD"},
        // Nine push nothing: the hero stops beside the way down, and no game ever ends.
        OptimumCase{"NineTilesPushNothing", {"", "#@.........m.#", "###########.##", "###########S##"}, std::nullopt,
                    R::Success, 0, 0, std::nullopt, ""},
        // The spring throws the hero to the marker two tiles from the stove; the way round costs nine.
        OptimumCase{"SpringShortcut",
                    {"", "#@j####", "#.#####", "#.#####", "#.#####", "#....x.S", "#######"}, 998, R::Success, 2, 0,
                    998, "R"},
        OptimumCase{"KeroseneLightsTheStove", {"", "#@k.s#"}, 998, R::Success, 2, 0, 998, "R"},
        // The success score is taken at the goal: the hidden rest of the slide takes bottles for nothing.
        OptimumCase{"BottlesPastTheGoalDoNotCount", {"", "#@.Sbb.#"}, 999, R::Success, 1, 0, 999, "R"},
        // The kerosene is walled in and nothing is long enough to crush: no game ever ends.
        OptimumCase{"NoEndAtAll", {"", "#@..s.#", "#######", "#k#"}, std::nullopt, R::Success, 0, 0, std::nullopt, ""},
        OptimumCase{"OnlyACrush", {"", "#@...............#", "##s##", "##k##"}, -15, R::Failure, 15, 0, std::nullopt,
                    "R"},
        // One tile shorter, the same runway crushes nobody.
        OptimumCase{"FourteenTilesCrushNobody", {"", "#@..............#", "##s##", "##k##"}, std::nullopt, R::Success, 0,
                    0, std::nullopt, ""},
        // Six bottles lie only on the runway that crushes the hero; the stove is one tile away.
        OptimumCase{"FailureOutscoresEverySuccess", {"", "#@bbbbbb.........#", "#.###", "#S###"}, 1185, R::Failure,
                    15, 6, 999, "R"}),
    [](const ::testing::TestParamInfo<OptimumCase>& info) { return std::string(info.param.name); });

TEST(Solver, ABoundedSearchSaysItIsNotProvenAndItsBestStillReplays) {
    for (std::uint64_t bound : {1u, 3u, 8u}) {
        Solved s(kTwoErrands, bound);
        ASSERT_TRUE(s.report) << s.error;
        EXPECT_FALSE(s.report->provenOptimal) << bound;
        EXPECT_LE(s.report->states, bound);
        ASSERT_TRUE(s.report->best) << bound;  // the start's own move right ends at the stove
        expectReplays(s.path, *s.report->best);
    }
}

TEST(Solver, ARefusedStageComesBackWithTheReason) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(solveStageFile(dir.write("short.ST2", "123\r\n"), 0, &error));
    EXPECT_FALSE(error.empty());
}

// Which items change how the hero moves: the kerosene, and a bottle on a cell a snowman can be
// pushed onto (it stops the push). The search may weigh positions against each other by their
// other bottles alone, so a bottle that stops a push must never count as one of those.
TEST(Solver, ItemsThatStopAPushOrLightTheStoveAreNoMerePrizes) {
    TempDir dir;
    Game game;
    std::string error;
    ASSERT_TRUE(game.LoadStage(dir.write("stage.ST2", stageFileText({"", "#@..........mb#", "#b#######k####", "#.#"})), &error))
        << error;
    const solver::Layout layout(game.state());
    ASSERT_EQ(layout.itemCount(), 3);
    std::vector<bool> moving;
    for (int i = 0; i < layout.itemCount(); ++i) moving.push_back(((layout.movingBits()[i / 64] >> (i % 64)) & 1u) != 0);
    // In board order: the bottle behind the snowman, the bottle below the start, the kerosene.
    EXPECT_EQ(moving, (std::vector<bool>{true, false, true}));
}

// An independent search over whole game states, without packing, for small random stages: the
// packed positions must lose nothing that decides the future.
struct PlainBest {
    std::optional<std::int32_t> best, bestSuccess;
};

PlainBest plainSearch(const GameState& start) {
    Game game;
    const auto keyOf = testing::wholeStateKey;
    std::unordered_map<std::string, std::int32_t> tiles;
    using Entry = std::pair<std::int32_t, GameState>;
    const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> queue(later);
    queue.push({0, start});
    tiles[keyOf(start)] = 0;
    PlainBest out;
    while (!queue.empty()) {
        const auto [t, here] = queue.top();
        queue.pop();
        if (tiles[keyOf(here)] != t) continue;
        for (std::int32_t d : {dirUp, dirDown, dirLeft, dirRight}) {
            game.restore(here);
            game.MoveHero(d);
            if (game.state().GoalReached == 1 || game.state().Crushed == 1) {
                const std::int32_t score = game.settlement().score;
                out.best = std::max(out.best.value_or(score), score);
                if (game.state().GoalReached == 1) out.bestSuccess = std::max(out.bestSuccess.value_or(score), score);
                continue;
            }
            const std::string key = keyOf(game.state());
            const auto found = tiles.find(key);
            if (found != tiles.end() && found->second <= game.state().TotalTiles) continue;
            tiles[key] = game.state().TotalTiles;
            queue.push({game.state().TotalTiles, game.state()});
        }
    }
    return out;
}

// An open 20 x 20 field, so slides are long enough to push snowmen and crush the hero.
std::vector<std::string> randomStage(std::mt19937& random, int bottles, int snowmen) {
    std::vector<std::string> rows(kBoardSize, std::string(kBoardSize, '#'));
    const auto inside = [](std::mt19937& r) { return drawBetween(r, 1, kBoardSize - 2); };
    const auto percent = [](std::mt19937& r) { return drawBetween(r, 0, 99); };
    for (int row = 1; row < kBoardSize - 1; ++row)
        for (int column = 1; column < kBoardSize - 1; ++column) rows[row][column] = percent(random) < 12 ? '#' : '.';
    const auto place = [&](char c, int count) {
        for (int i = 0; i < count; ++i) rows[inside(random)][inside(random)] = c;
    };
    place('b', bottles);
    place('m', snowmen);
    place('k', 1);
    place(percent(random) < 50 ? 's' : 'S', 1);
    if (percent(random) < 50) {
        place('j', 1);
        place('x', 1);
    }
    place('@', 1);
    return rows;
}

// Plays moves from a state with the game's own rules, as the game flow would.
struct Replayed {
    PlayResult result = PlayResult::Playing;
    std::int32_t score = 0;
    GameState state;
};

Replayed playFrom(const GameState& from, const std::string& moves) {
    Game game;
    game.restore(from);
    Replayed out;
    for (char letter : moves) {
        game.MoveHero(*directionOfLetter(letter));
        if (game.state().GoalReached == 1 || game.state().Crushed == 1) {
            out.result = game.state().GoalReached == 1 ? PlayResult::Success : PlayResult::Failure;
            out.score = game.settlement().score;
            break;
        }
    }
    out.state = game.state();
    return out;
}

struct TableCase {
    const char* name;
    unsigned seed;
    int stages, bottles, snowmen;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class RandomTable : public ::testing::TestWithParam<TableCase> {};

// On each stage, from its start and from a position a few random moves into a game (counters,
// taken items and moved snowmen included): the same best scores as the plain search, moves that
// play to exactly them, and the same answer to whether the stove can still be reached.
TEST_P(RandomTable, AgreesWithAPlainSearchOverWholeGameStates) {
    const TableCase& c = GetParam();
    std::mt19937 random(c.seed);
    int ends = 0, successes = 0, midGames = 0, lateMapped = 0;
    for (int stage = 0; stage < c.stages; ++stage) {
        const std::vector<std::string> rows = randomStage(random, c.bottles, c.snowmen);
        std::string picture;
        for (const auto& row : rows) picture += row + "\n";
        TempDir dir;
        Game game;
        std::string error;
        ASSERT_TRUE(game.LoadStage(dir.write("stage.ST2", stageFileText(rows)), &error)) << error;

        std::string walk;
        for (int k = 0; k < 6; ++k) walk += "UDLR"[random() % 4];
        const Replayed mid = playFrom(game.state(), walk);
        std::vector<GameState> positions = {game.state()};
        if (mid.result == PlayResult::Playing) positions.push_back(mid.state);
        midGames += mid.result == PlayResult::Playing;

        for (const GameState& from : positions) {
            const PlainBest plain = plainSearch(from);
            const std::string where = picture + (&from == &positions[0] ? "from the start" : "after " + walk);
            // A proof of the plain search's best scores, with moves that play to exactly them.
            const auto agrees = [&](const SolveReport& r) {
                EXPECT_TRUE(r.provenOptimal) << where;
                EXPECT_EQ(r.best ? std::optional(r.best->score) : std::nullopt, plain.best) << where;
                EXPECT_EQ(r.bestSuccess ? std::optional(r.bestSuccess->score) : std::nullopt, plain.bestSuccess) << where;
                EXPECT_EQ(r.upperBound, plain.best) << where;
                for (const auto& end : {r.best, r.bestSuccess}) {
                    if (!end) continue;
                    const Replayed played = playFrom(from, end->moves);
                    EXPECT_EQ(played.result, end->result) << where << end->moves;
                    EXPECT_EQ(played.score, end->score) << where << end->moves;
                }
            };
            const SolveReport r = solvePosition(from);
            agrees(r);
            EXPECT_EQ(r.clearable(), plain.bestSuccess.has_value()) << where;
            // The same with the hardest bottles weighed, and the first pass run, from the first position on.
            agrees(solver::searchBest(from, {}, solver::Tuning{0, 0, 0}));
            // The same with the places left unmapped at first and mapped after a few positions: the
            // positions stored before are bounded again as they come out of the queue.
            const SolveReport late = solver::searchBest(from, {}, solver::Tuning{0, 0, 0, 0, 30});
            agrees(late);
            lateMapped += late.states > 30;
            // The same on 2 and 8 threads, with the bounds' weighing from the first position on and
            // batches big enough to wake the threads even on small stages (the quick pass on
            // threads is checked on busier stages).
            for (unsigned threads : {2u, 8u}) {
                SolveOptions options;
                options.threads = threads;
                const SolveReport shared = solver::searchBest(from, options, solver::Tuning{0, 0, 2000000, 0, 30, 2000000, 8, 1});
                agrees(shared);
                EXPECT_EQ(shared.states, solver::searchBest(from, {}, solver::Tuning{0, 0, 2000000, 0, 30, 2000000, 8, 1}).states) << where;
            }
            const ReachReport reach = canReachStove(from);
            EXPECT_EQ(reach.stove, plain.bestSuccess ? Reach::Yes : Reach::No) << where;
            if (reach.stove == Reach::Yes) {
                EXPECT_EQ(playFrom(from, reach.moves).result, PlayResult::Success) << where;
            }
            ends += plain.best.has_value();
            successes += plain.bestSuccess.has_value();
        }
    }
    // The random stages must exercise the search, not only stages where nothing can end.
    EXPECT_GT(ends, c.stages / 3);
    EXPECT_GT(successes, c.stages / 3);
    EXPECT_GT(midGames, c.stages / 3);
    EXPECT_GT(lateMapped, c.stages / 3);
}

// The solver's moves change only the cells a move touched and put them back: along random games
// on random stages, every move from every position reached must end as the game's own move on a
// whole copy of the state does, whatever moves were tried from the same position before it.
TEST(Stepper, MovesExactlyAsTheGameDoesAndPutsThePositionBack) {
    std::mt19937 random(9001);
    int pushes = 0, takes = 0, ends = 0;
    for (int stage = 0; stage < 12; ++stage) {
        const std::vector<std::string> rows = randomStage(random, 8, 6);
        TempDir dir;
        Game game;
        std::string error;
        ASSERT_TRUE(game.LoadStage(dir.write("stage.ST2", stageFileText(rows)), &error)) << error;
        const GameState root = game.state();
        const solver::Layout layout(root);
        solver::Stepper stepper(layout);
        GameState here = root;
        for (int turn = 0; turn < 40; ++turn) {
            const solver::Position position = layout.read(here);
            stepper.stand(position, here.TotalTiles - root.TotalTiles);
            std::vector<GameState> after;
            for (int d : {2, 0, 3, 1, 0, 2}) {  // each direction, some twice, in no set order
                Game whole;
                whole.restore(here);
                whole.MoveHero(solver::kDirections[d]);
                const GameState& s = whole.state();
                solver::Position next;
                std::int32_t paid = 0;
                const solver::MoveOutcome o = stepper.move(d, next, paid);
                const bool ended = s.GoalReached == 1 || s.Crushed == 1;
                ASSERT_EQ(o.result, !ended ? PlayResult::Playing : s.GoalReached == 1 ? PlayResult::Success : PlayResult::Failure);
                if (ended) {
                    EXPECT_EQ(o.score, whole.settlement().score);
                    ++ends;
                    continue;
                }
                const solver::Position expected = layout.read(s);
                EXPECT_EQ(next.hero, expected.hero);
                EXPECT_EQ(next.snowmen, expected.snowmen);
                EXPECT_EQ(next.taken, expected.taken);
                EXPECT_EQ(paid, s.TotalTiles - here.TotalTiles);
                pushes += next.snowmen != position.snowmen;
                takes += next.taken != position.taken;
                after.push_back(s);
            }
            if (after.empty()) break;
            here = after[random() % after.size()];
        }
    }
    EXPECT_GT(pushes, 10);
    EXPECT_GT(takes, 10);
    EXPECT_GT(ends, 10);
}

INSTANTIATE_TEST_SUITE_P(Tables, RandomTable,
                         ::testing::Values(TableCase{"Sparse", 20240611, 30, 3, 3},
                                           TableCase{"Busier", 777, 8, 6, 5},
                                           TableCase{"Crowded", 4711, 4, 10, 6},
                                           // Many bottles: positions that differ only in which were taken, and where.
                                           TableCase{"Bottles", 31337, 3, 14, 4}),
                         [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slidora::testing
