/*
 * Checks the stage generator against recorded board hashes and against the solver. The golden rows
 * feed two tests: one compares hashes, the other takes each board through the stage file format
 * into a game, solves it, and compares score, move count and difficulty with what the generator
 * reported. The remaining tests cover what decides a board, the progress callback, the names and
 * words for a request, and reading the file content back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "generate/quality.h"
#include "generate/random_stage.h"
#include "solver/solver.h"
#include "stage/stage_file.h"

namespace slidora::testing {
namespace {

struct GoldenRow {
    RandomStageRequest request;
    // Stays 0 in rows added by code, where no test compares it.
    std::uint64_t hash = 0;
};

// The board hashes were recorded when the bands were set. Shared seeds and Today's Stage rely on
// them: a different hash means a seed now makes another stage for everyone.
std::vector<GoldenRow> goldenRows() {
    // A file that cannot be opened gives no lines and so no rows; the row count check in the
    // golden test catches that.
    std::ifstream in(SLIDORA_GOLDEN_STAGES);
    std::vector<GoldenRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string difficulty, size, hash;
        GoldenRow row;
        // The columns are split by white space: difficulty word, size word, decimal seed,
        // hexadecimal hash.
        fields >> difficulty >> size >> row.request.seed >> hash;
        // An unknown word gives no value, so value() throws and the test fails instead of passing
        // over the row.
        row.request.difficulty = difficultyOfWord(difficulty).value();
        row.request.size = sizeOfWord(size).value();
        row.hash = std::stoull(hash, nullptr, 16);
        rows.push_back(row);
    }
    return rows;
}

std::string nameOf(const RandomStageRequest& r) {
    return std::string(difficultyWord(r.difficulty)) + "-" + std::string(sizeWord(r.size)) + "-" + std::to_string(r.seed);
}

// Takes the board through file text and parser into a game, so the solver starts from what a
// player would load, not from the generator's own array. The state is returned by value because
// the game ends with this function.
GameState startOf(const BoardArray& board) {
    const auto stage = parseStage(randomStageFileContent(board));
    EXPECT_TRUE(stage.has_value());
    Game game;
    game.LoadStageData(*stage, "");
    return game.state();
}

TEST(RandomStage, GoldenSeedsMakeTheirBoards) {
    const std::vector<GoldenRow> rows = goldenRows();
    // Without a minimum, an empty list would run the loop zero times and pass.
    ASSERT_GE(rows.size(), 8u);
    for (const GoldenRow& row : rows) {
        const auto stage = generateRandomStage(row.request);
        ASSERT_TRUE(stage.has_value()) << nameOf(row.request);
        EXPECT_EQ(boardHash(stage->board), row.hash) << nameOf(row.request);
    }
}

// Each stage made is proven, keeps to its band, and holds no element that changes nothing.
TEST(RandomStage, EveryStageIsProvenInItsBandAndUsesEveryElement) {
    // Four seeds for each of four difficulties add 16 small stages to the golden ones.
    std::vector<GoldenRow> rows = goldenRows();
    for (Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard, Difficulty::Expert})
        for (std::uint64_t seed = 100; seed < 104; ++seed) rows.push_back({{seed, d, StageSize::Small}, 0});
    for (const GoldenRow& row : rows) {
        SCOPED_TRACE(nameOf(row.request));
        const auto stage = generateRandomStage(row.request);
        ASSERT_TRUE(stage.has_value());
        const GameState start = startOf(stage->board);

        const SolveReport proof = solveStage(start);
        // The scores below can only be compared with a finished proof: a search that stopped early
        // might have missed a better result.
        ASSERT_TRUE(proof.provenOptimal);
        ASSERT_TRUE(proof.best && proof.bestSuccess);
        EXPECT_EQ(proof.best->score, stage->bestScore);
        EXPECT_EQ(proof.bestSuccess->score, stage->bestSuccess);
        // The best score overall must belong to a successful run, so no failed run may score
        // higher.
        EXPECT_EQ(stage->bestScore, stage->bestSuccess) << "the target is a clear";

        const StageQuality q = qualityOf(start);
        ASSERT_TRUE(q.complete);
        // The band's figure is the index's difficulty, worked out in integers.
        EXPECT_EQ(q.difficulty, stage->difficulty);
        EXPECT_EQ(q.bestMoves, stage->bestMoves);
        // Both ends of a band belong to it.
        const DifficultyBand& band = bandOf(row.request.difficulty);
        EXPECT_GE(stage->bestMoves, band.movesLow);
        EXPECT_LE(stage->bestMoves, band.movesHigh);
        EXPECT_GE(stage->difficulty, band.difficultyLow);
        EXPECT_LE(stage->difficulty, band.difficultyHigh);
        for (const ElementPart& e : q.elements)
            EXPECT_TRUE(e.takesPart) << "tile " << e.tile << " at row " << e.row << ", column " << e.column;

        // The play stays inside the open area: the border of the size is pillars.
        const int side = openSideOf(row.request.size), top = 1 + (kBoardSize - 2 - side) / 2;
        int landings = 0, springs = 0;
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c) {
                // The open square is centred. On a board of 22 an open side of 10 would give top
                // 6, so rows and columns 6 to 15 are inside and the rest must be pillars.
                const bool inside = r >= top && r < top + side && c >= top && c < top + side;
                if (!inside) {
                    EXPECT_EQ(stage->board[r][c], tcPillar) << r << "," << c;
                }
                landings += stage->board[r][c] == tcLanding;
                springs += stage->board[r][c] == tcSpring;
            }
        // Several springs share one landing marker, so the count is 1 however many springs there
        // are, and 0 without any.
        EXPECT_EQ(landings, springs > 0 ? 1 : 0) << "a landing marker only with a spring to reach it";
    }
}

TEST(RandomStage, SeedDifficultyAndSizeEachDecideTheBoard) {
    const RandomStageRequest base{7, Difficulty::Easy, StageSize::Small};
    const auto first = generateRandomStage(base), again = generateRandomStage(base);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->board, again->board);
    // Each copy changes one field only, so a board equal to the first would show that this field
    // is ignored.
    RandomStageRequest otherSeed = base, otherDifficulty = base, otherSize = base;
    otherSeed.seed = 8;
    otherDifficulty.difficulty = Difficulty::Medium;
    otherSize.size = StageSize::Medium;
    for (const RandomStageRequest& other : {otherSeed, otherDifficulty, otherSize}) {
        const auto stage = generateRandomStage(other);
        ASSERT_TRUE(stage.has_value()) << nameOf(other);
        EXPECT_NE(stage->board, first->board) << nameOf(other);
    }
}

TEST(RandomStage, ProgressSeesEachCandidateAndCanStopTheSearch) {
    std::vector<int> seen;
    const auto stage = generateRandomStage({3, Difficulty::Medium, StageSize::Medium}, [&](int tried) {
        seen.push_back(tried);
        return true;
    });
    ASSERT_TRUE(stage.has_value());
    ASSERT_FALSE(seen.empty());
    // The callback is first called before any candidate has been tried, and last with the final
    // count. The order check allows equal neighbours, so a count may be reported twice.
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), stage->candidates);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    int calls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2). A count of exactly 2 shows
    // that the search ends there without calling back again.
    const auto stopped = generateRandomStage({3, Difficulty::Expert, StageSize::Large}, [&](int) { return ++calls < 2; });
    EXPECT_FALSE(stopped.has_value());
    EXPECT_EQ(calls, 2);
}

TEST(RandomStage, NamesSayWhatTheStageIs) {
    EXPECT_EQ(randomStageFileName({12345, Difficulty::Medium, StageSize::Large}), "random-medium-large-12345.ST2");
    EXPECT_EQ(randomStageFileName({0, Difficulty::Expert, StageSize::Small}), "random-expert-small-0.ST2");
    EXPECT_EQ(todaysStageFileName(2026, 12, 19), "today-2026-12-19.ST2");
    EXPECT_EQ(todaysStageFileName(2027, 1, 5), "today-2027-01-05.ST2");
    const RandomStageRequest today = todaysStageRequest(2027, 1, 5);
    // The seed is the date's digits read as one number: year times 10000, plus month times 100,
    // plus day. The same day thus gives the same request everywhere.
    EXPECT_EQ(today.seed, 20270105u);
    EXPECT_EQ(today.difficulty, Difficulty::Medium);
    for (Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard, Difficulty::Expert})
        EXPECT_EQ(difficultyOfWord(difficultyWord(d)), d);
    for (StageSize s : {StageSize::Small, StageSize::Medium, StageSize::Large}) EXPECT_EQ(sizeOfWord(sizeWord(s)), s);
    // The words are matched with their case, so a capital letter is enough to be refused.
    EXPECT_FALSE(difficultyOfWord("Easy").has_value());
    EXPECT_FALSE(sizeOfWord("huge").has_value());
}

TEST(RandomStage, FileContentReadsBackAsANeverFinishedStage) {
    const auto stage = generateRandomStage({1, Difficulty::Easy, StageSize::Small});
    ASSERT_TRUE(stage.has_value());
    const std::string content = randomStageFileContent(stage->board);
    const auto read = parseStage(content);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->cells, stage->board);
    // -1 stands for no best score yet, which keeps a new stage apart from one finished with 0.
    EXPECT_EQ(read->bestScore, -1);
    // An empty answer means there is no reason against writing the file back.
    EXPECT_TRUE(whyNotWrittenBack(content, *read).empty()) << "the game keeps its best score in the kept file";
}

}  // namespace
}  // namespace slidora::testing
