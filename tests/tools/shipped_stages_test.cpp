// The shipped stage set: its index, its stages, their proven measures and their best games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/game.h"
#include "stage/play_moves.h"
#include "stage/stage_index.h"
#include "core/tiles.h"
#include "tests/core/board_fixture.h"
#if !defined(__EMSCRIPTEN__)  // the browser's build runs no programs
#include "tests/tools/run_tool.h"
#endif
#include "generate/measure.h"
#include "generate/quality.h"

namespace slidora::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFirstWithoutDeadEnds = 10;  // the opening stages: nothing the player cannot undo
constexpr std::size_t kChapterSize = 6;
// The chapters that teach the crush and the push come first: no dead end before the undo and the
// crush are known.
constexpr std::size_t kChaptersWithoutDeadEnds = 2;
constexpr double kLeastStarMargin = 0.05;  // the best game beats the best of half its moves by this share
constexpr int kLongestBestGame = 35;
constexpr double kLargestFall = 0.7;                // a stage is at least this share of the one before

// "NN-short-name.ST2": two digits, then words of small letters and digits joined by single dashes.
std::optional<int> numberOfName(const std::string& file) {
    const std::string suffix = ".ST2";
    // The length is tested first: at least one character must remain between the dash and the
    // suffix, and the indexing of the first three characters relies on it.
    if (file.size() < 3 + 1 + suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        !std::isdigit(static_cast<unsigned char>(file[0])) || !std::isdigit(static_cast<unsigned char>(file[1])) ||
        file[2] != '-')
        return std::nullopt;
    const std::string words = file.substr(3, file.size() - 3 - suffix.size());
    // Starting as if a dash had just been read makes a leading dash fail like a double one, so
    // "01--a.ST2" is refused.
    bool lastDash = true;
    for (char c : words) {
        const bool dash = c == '-';
        if (!dash && !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
        if (dash && lastDash) return std::nullopt;
        lastDash = dash;
    }
    // A dash still pending at the end means the last word is empty, as in "01-a-.ST2".
    if (lastDash) return std::nullopt;
    return (file[0] - '0') * 10 + (file[1] - '0');
}

std::string stagePath(const std::string& file) { return (fs::path(SLIDORA_STAGES_DIR) / file).string(); }

// Throws instead of using a test assertion because the index is also read to instantiate the
// per-stage tests, outside any test body.
std::vector<StageIndexEntry> shippedIndex() {
    std::string error;
    const auto index = parseStageIndex(readFile(stagePath("index.tsv")), &error);
    if (!index) throw std::runtime_error("stages/index.tsv: " + error);
    return *index;
}

struct Solution {
    std::string file, moves;
    std::int32_t score = 0;
};

// Each line holds a file name, the moves and the score, parted by blanks; empty lines and lines
// starting with # are skipped. A file that cannot be opened gives an empty list, which the test of
// the best games among the solutions then reports for the stages in the index.
std::vector<Solution> solutions() {
    std::vector<Solution> list;
    std::ifstream in(stagePath("solutions.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Solution s;
        words >> s.file >> s.moves >> s.score;
        list.push_back(s);
    }
    return list;
}

// Maps the text to cells directly instead of going through the stage loader: character 23 lands in
// row 1, column 1. Characters are not checked here, and a short text leaves the remaining cells 0,
// the code of a start; the test of the closed board checks length and digits.
BoardArray boardOf(const std::string& file) {
    const std::string text = readFile(stagePath(file));
    BoardArray board{};
    for (int cell = 0; cell < kBoardSize * kBoardSize && cell < static_cast<int>(text.size()); ++cell)
        board[cell / kBoardSize][cell % kBoardSize] = text[cell] - '0';
    return board;
}

TEST(StageSet, TheIndexListsEveryStageFileOnceInPlayingOrder) {
    const auto index = shippedIndex();
    EXPECT_GE(index.size(), 30u);
    std::set<std::string> files, listed;
    // Only the folder's .ST2 files count, so the index and the solutions beside them do not.
    for (const auto& entry : fs::directory_iterator(SLIDORA_STAGES_DIR))
        if (entry.path().extension() == ".ST2") files.insert(entry.path().filename().string());
    for (std::size_t i = 0; i < index.size(); ++i) {
        const StageIndexEntry& e = index[i];
        // Inserting tells a repeated name at once; the set alone would hide it from the comparison
        // at the end.
        EXPECT_TRUE(listed.insert(e.file).second) << e.file << " is listed twice";
        const auto number = numberOfName(e.file);
        ASSERT_TRUE(number) << e.file << " is not NN-short-name.ST2";
        EXPECT_EQ(*number, static_cast<int>(i + 1)) << e.file << " is not numbered by its place";
        EXPECT_FALSE(e.titleJa.empty()) << e.file;
        EXPECT_FALSE(e.titleEn.empty()) << e.file;
    }
    // Equality works both ways: a stage file left out of the index fails, and so does an index
    // line without a file.
    EXPECT_EQ(files, listed);
}

TEST(StageSet, EveryStageHasItsBestGameAndItsBestClearAmongTheSolutions) {
    // Scores are gathered by stage as a set, so one solution serves both checks when the best game
    // is also the best clear.
    std::map<std::string, std::set<std::int32_t>> scores;
    for (const Solution& s : solutions()) scores[s.file].insert(s.score);
    const auto index = shippedIndex();
    for (const StageIndexEntry& e : index) {
        EXPECT_TRUE(scores[e.file].count(e.bestScore)) << e.file << ": no solution scores the best " << e.bestScore;
        EXPECT_TRUE(scores[e.file].count(e.bestSuccessScore)) << e.file << ": no solution scores the best clear";
    }
    // The lookups above have already added an entry for each stage in the index, even one without
    // solutions. A larger map can therefore only come from a solution naming some other file.
    EXPECT_EQ(scores.size(), index.size()) << "a solution for a stage not in the index";
}

TEST(StageSet, TheOpeningStagesHaveNoDeadEnds) {
    const auto index = shippedIndex();
    for (std::size_t i = 0; i < kFirstWithoutDeadEnds && i < index.size(); ++i)
        EXPECT_EQ(index[i].deadEnds, 0u) << index[i].file;
}

TEST(StageSet, FiveChaptersOfSixEachNamedInBothLanguagesWithNoDeadEndBeforeThePushIsLearnt) {
    const auto index = shippedIndex();
    ASSERT_EQ(index.size(), 5 * kChapterSize);
    for (std::size_t i = 0; i < index.size(); ++i) {
        // The chapter's opening stage is found by rounding down: for i = 8 it is index 6.
        // Comparing with it keeps the names the same throughout a chapter.
        const StageIndexEntry& first = index[i - i % kChapterSize];
        EXPECT_FALSE(index[i].chapterJa.empty()) << index[i].file;
        EXPECT_FALSE(index[i].chapterEn.empty()) << index[i].file;
        EXPECT_EQ(index[i].chapterJa, first.chapterJa) << index[i].file;
        EXPECT_EQ(index[i].chapterEn, first.chapterEn) << index[i].file;
        // Only the English name is compared with the previous chapter's; the first chapter has
        // none before it.
        if (i % kChapterSize == 0 && i > 0) {
            EXPECT_NE(index[i].chapterEn, index[i - 1].chapterEn) << index[i].file;
        }
        if (i < kChaptersWithoutDeadEnds * kChapterSize) {
            EXPECT_EQ(index[i].deadEnds, 0u) << index[i].file;
        }
        // Each chapter opens by saying its rule.
        if (i % kChapterSize == 0) {
            // Only the opening stage must have a note. Other stages may go without, but then in
            // both languages.
            EXPECT_FALSE(index[i].noteJa.empty()) << index[i].file;
            EXPECT_FALSE(index[i].noteEn.empty()) << index[i].file;
        }
        EXPECT_EQ(index[i].noteJa.empty(), index[i].noteEn.empty()) << index[i].file << ": a note in one language only";
        // Two lines that fit the speech box: 14 characters of Japanese, 30 of English (its width in the
        // game's font).
        for (const auto& [note, longest] : {std::pair{index[i].noteJa, 14}, std::pair{index[i].noteEn, 30}}) {
            int lines = 1, characters = 0;
            // The notes are UTF-8 and are counted in characters, not bytes: continuation bytes
            // (10xxxxxx) are passed over, so a three-byte kana counts once. A | starts a new line
            // and its count begins at 0. An empty note counts as one line and passes.
            for (unsigned char c : note) {
                if (c == '|') {
                    ++lines;
                    characters = 0;
                } else if ((c & 0xc0) != 0x80) {
                    EXPECT_LE(++characters, longest) << index[i].file << ": " << note;
                }
            }
            EXPECT_LE(lines, 2) << index[i].file << ": " << note;
        }
    }
}

// Snowmen and springs appear only from the chapter that teaches them on, and that chapter's first
// stage is where the player meets them.
TEST(StageSet, ARuleIsMetFirstWhereItsChapterTeachesIt) {
    const auto index = shippedIndex();
    // Finds the place of the first stage holding the tile. A tile found nowhere gives the size of
    // the index, which fails the checks below instead of passing as an early place.
    const auto firstWith = [&](std::int32_t tile) {
        for (std::size_t i = 0; i < index.size(); ++i)
            for (const auto& row : boardOf(index[i].file))
                if (std::count(row.begin(), row.end(), tile)) return i;
        return index.size();
    };
    // Places count from 0, so the first snowman must be in the seventh stage and the first spring
    // in the thirteenth, neither earlier nor later. Bottles and kerosene need only appear
    // somewhere in the first six.
    EXPECT_EQ(firstWith(tcSnowman), kChapterSize);
    EXPECT_EQ(firstWith(tcSpring), 2 * kChapterSize);
    EXPECT_LT(firstWith(tcBottle), kChapterSize);
    EXPECT_LT(firstWith(tcKerosene), kChapterSize);
}

TEST(StageSet, DifficultyNeverFallsSharplyAndRisesOverTheSet) {
    const auto index = shippedIndex();
    // With at least twenty stages the first ten and the last ten do not overlap, and the unsigned
    // subtraction below cannot wrap.
    ASSERT_GE(index.size(), 2 * kFirstWithoutDeadEnds);
    // A stage may be easier than the one before, within limits: after a difficulty of 20 the next
    // must reach 14.
    for (std::size_t i = 1; i < index.size(); ++i)
        EXPECT_GE(index[i].difficulty, kLargestFall * index[i - 1].difficulty)
            << index[i].file << " after " << index[i - 1].file;
    const auto mean = [&](std::size_t from, std::size_t count) {
        double sum = 0;
        for (std::size_t i = from; i < from + count; ++i) sum += index[i].difficulty;
        return sum / static_cast<double>(count);
    };
    const std::size_t ten = kFirstWithoutDeadEnds;
    // The step check alone would accept a set that stays level or slowly sinks, so the last ten
    // must also average more than twice the first ten.
    EXPECT_GT(mean(index.size() - ten, ten), 2 * mean(0, ten));
}

TEST(StageSet, NoTwoBoardsAlike) {
    const auto index = shippedIndex();
    std::vector<BoardArray> boards;
    for (const StageIndexEntry& e : index) boards.push_back(boardOf(e.file));
    // Each pair is compared once, cell by cell at the same place. A board that is merely shifted
    // or mirrored counts as different if enough cells change.
    for (std::size_t a = 0; a < boards.size(); ++a)
        for (std::size_t b = a + 1; b < boards.size(); ++b) {
            int differ = 0;
            for (int row = 0; row < kBoardSize; ++row)
                for (int column = 0; column < kBoardSize; ++column) differ += boards[a][row][column] != boards[b][row][column];
            EXPECT_GE(differ, 40) << index[a].file << " and " << index[b].file;
        }
}

TEST(StageSet, TogetherTheyUseEveryTileAndTheBestGamesPushAndRideAndCrush) {
    std::set<std::int32_t> codes;
    int pushes = 0, throws = 0, crushes = 0;
    for (const StageIndexEntry& e : shippedIndex()) {
        for (const auto& row : boardOf(e.file)) codes.insert(row.begin(), row.end());
        pushes += e.pushes;
        throws += e.throws;
        // Counts the stages whose best game scores differently from their best clear.
        crushes += e.bestScore != e.bestSuccessScore;
    }
    // Counts distinct codes over all the boards together. As the closed-board test admits only the
    // digits 0 to 9, ten codes mean that each digit is used.
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_GT(pushes, 0);
    EXPECT_GT(throws, 0);
    EXPECT_GT(crushes, 0) << "no stage where a crush pays";
}

// The parameter is one line of the index, so the tests below run once for each stage and a failure
// carries that stage's name.
class ShippedStage : public ::testing::TestWithParam<StageIndexEntry> {};

TEST_P(ShippedStage, IsAClosedNeverFinishedBoardWithOneStartAndOneStove) {
    const std::string text = readFile(stagePath(GetParam().file));
    // The board and one CR LF, with no score between them, make a file that was never finished.
    // The test stops here on any other size because the lines below index 484 characters.
    ASSERT_EQ(text.size(), 484u + 2);
    EXPECT_EQ(text.substr(484), "\r\n");
    EXPECT_TRUE(std::all_of(text.begin(), text.begin() + 484, [](char c) { return c >= '0' && c <= '9'; }));
    int starts = 0, stoves = 0;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const char c = text[row * kBoardSize + column];
            starts += c == '0';
            // Codes 1 and 2 both count as a stove, so a board holding one of each fails.
            stoves += c == '1' || c == '2';
            if (row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1) {
                EXPECT_EQ(c, '9') << "border cell " << row << "," << column;
            }
        }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stoves, 1);

#if !defined(__EMSCRIPTEN__)
    // The command line program must accept the stage too: exit code 0, and no "warning" on its
    // standard output.
    const ToolRun run = runTool({"check", stagePath(GetParam().file)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
#endif
}

// The whole search runs again: a change to the rules or to a stage that moves its proven best, its
// solvability or any measure of its difficulty shows here.
TEST_P(ShippedStage, IsProvenAndMeasuresAsTheIndexSays) {
    const StageIndexEntry& e = GetParam();
    std::string error;
    const auto m = measureStageFile(stagePath(e.file), &error);
    ASSERT_TRUE(m) << error;
    // The key ties the index line to this very board, so a board edited without renewing its line
    // fails even if its measures happen to stay the same.
    EXPECT_EQ(boardKey(boardOf(e.file)), e.board);
    // These assertions stop the test first, since the comparisons below dereference the optional
    // results and mean little for a search that was cut short.
    ASSERT_TRUE(m->complete);
    ASSERT_TRUE(m->solved.provenOptimal);
    ASSERT_TRUE(m->solved.bestSuccess) << "cannot be cleared";
    ASSERT_TRUE(m->solved.best);
    ASSERT_TRUE(m->fewestMoves);
    EXPECT_EQ(m->solved.best->score, e.bestScore);
    EXPECT_EQ(m->solved.bestSuccess->score, e.bestSuccessScore);
    EXPECT_EQ(m->bestMoves, e.moves);
    EXPECT_EQ(m->solved.best->totalTiles, e.tiles);
    EXPECT_EQ(m->solved.best->bottles, e.bottles);
    EXPECT_EQ(m->pushes, e.pushes);
    EXPECT_EQ(m->throws, e.throws);
    EXPECT_EQ(*m->fewestMoves, e.fewestMoves);
    EXPECT_EQ(m->positions, e.positions);
    EXPECT_EQ(m->deadEnds, e.deadEnds);
    EXPECT_EQ(m->crushPositions, e.crushSpots);
    EXPECT_EQ(m->difficulty, e.difficulty);
}

// What the star rewards: a short best game that clearly beats every game of half its length, and no
// snowman, spring, item or lone pillar that could be floor or pillar without changing the best score
// or the best clear.
TEST_P(ShippedStage, RewardsInsightAndUsesEveryElement) {
    const StageIndexEntry& e = GetParam();
    Game game;
    std::string error;
    ASSERT_TRUE(game.LoadStage(stagePath(e.file), &error)) << error;
    // The quality is worked out from the freshly loaded state, before any move.
    const StageQuality q = qualityOf(game.state());
    ASSERT_TRUE(q.complete);
    ASSERT_TRUE(q.best);
    EXPECT_EQ(*q.best, e.bestScore);
    EXPECT_EQ(q.bestMoves, e.moves);
    EXPECT_LE(q.bestMoves, kLongestBestGame);
    // The message copes with a stage where no game of half the length gives a score: it then says
    // "none".
    EXPECT_GE(q.margin, kLeastStarMargin) << "best " << *q.best << " in " << q.bestMoves << " moves, half as long "
                                          << (q.halfBest ? std::to_string(*q.halfBest) : "none");
    for (const ElementPart& part : q.elements)
        EXPECT_TRUE(part.takesPart) << "tile " << part.tile << " at " << part.row << "," << part.column
                                    << " changes nothing as floor or pillar";
}

// A stage without solutions would pass here with nothing replayed; the test of the best games
// among the solutions catches that case.
TEST_P(ShippedStage, ItsSolutionsReplayToTheirScoresAndLeaveTheFileAlone) {
    const StageIndexEntry& e = GetParam();
    const std::string before = readFile(stagePath(e.file));
    for (const Solution& s : solutions()) {
        if (s.file != e.file) continue;
        std::string error;
        const auto played = playMoves(stagePath(s.file), s.moves, /*writeStage=*/false, &error);
        ASSERT_TRUE(played) << error;
        // The recorded moves must bring the game to an end, and the next check makes sure that it
        // ends on the last of them, with none left unused.
        EXPECT_NE(played->result, PlayResult::Playing) << s.moves;
        EXPECT_EQ(played->movesUsed, static_cast<int>(s.moves.size())) << "the game ended early: " << s.moves;
        EXPECT_EQ(played->score, s.score) << s.moves;
        EXPECT_TRUE(played->newBest);
    }
    // The games set new bests but run with writing turned off, so the bytes must be the same
    // afterwards.
    EXPECT_EQ(readFile(stagePath(e.file)), before);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, ::testing::ValuesIn(shippedIndex()),
                         [](const ::testing::TestParamInfo<StageIndexEntry>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the extension is cut off and dashes are replaced:
                             // "01-a.ST2" becomes "01_a". The names must also differ, which the
                             // numbers in front provide.
                             std::string name = info.param.file.substr(0, info.param.file.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(StageIndex, ReadsItsOwnLinesAndRefusesBrokenOnes) {
    StageIndexEntry e;
    e.file = "01-a.ST2";
    e.titleJa = "はじめの一歩";
    e.titleEn = "First";
    e.board = boardKey(BoardArray{});
    e.bestScore = -15;
    e.bestSuccessScore = 970;
    e.positions = 12345678901ull;
    e.difficulty = 18;
    // A comment, an empty line and a CR LF ending surround the entry, and the reader must come
    // back with exactly one entry.
    const std::string text = "# comment\r\n\n" + formatStageIndexLine(e) + "\r\n";
    const auto read = parseStageIndex(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    // Both entries are compared as formatted lines, which covers the fields that are written out
    // without naming each one.
    EXPECT_EQ(formatStageIndexLine(read->front()), formatStageIndexLine(e));
    // The counts are unsigned: the largest come back as they went, never negative.
    e.positions = UINT64_MAX;
    // 2^63 is the first value that a signed 64-bit number cannot hold, so a detour through a
    // signed type would show here or in the text checked below.
    e.deadEnds = 1ull << 63;
    e.crushSpots = (1ull << 63) + 7;
    const auto large = parseStageIndex(formatStageIndexLine(e));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->front().positions, UINT64_MAX);
    EXPECT_EQ(large->front().deadEnds, 1ull << 63);
    EXPECT_EQ(large->front().crushSpots, (1ull << 63) + 7);
    EXPECT_NE(formatStageIndexLine(e).find("\t18446744073709551615\t9223372036854775808\t9223372036854775815\t"),
              std::string::npos);

    std::string line = formatStageIndexLine(e);
    // Four ways to break a line: the last field removed, one field too many, the last two
    // characters replaced by "x8", and a folder in front of the file name.
    for (const std::string& broken : {line.substr(0, line.rfind('\t')), line + "\t1", line.substr(0, line.size() - 2) + "x8",
                                      "sub/01-a.ST2" + line.substr(line.find('\t'))}) {
        std::string error;
        EXPECT_FALSE(parseStageIndex("#\n" + broken + "\n", &error)) << broken;
        EXPECT_TRUE(error.starts_with("2 行目: ")) << error;
    }
}

TEST(StageIndex, BoardKeysFollowEveryCell) {
    BoardArray a{}, b{};
    EXPECT_EQ(boardKey(a), boardKey(b));
    EXPECT_EQ(boardKey(a).size(), 16u);
    // Only the very last cell changes, which a key that stopped short of the full board would
    // miss.
    b[21][21] = 1;
    EXPECT_NE(boardKey(a), boardKey(b));
    b[21][21] = -1;  // a cell that is not a digit is not a floor or a start
    EXPECT_NE(boardKey(a), boardKey(b));
}

}  // namespace
}  // namespace slidora::testing
