#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/game.h"
#include "game/headless.h"
#include "tests/game/board_fixture.h"
#include "game/game.h"
#include "tests/tools/run_tool.h"

namespace slidora::testing {
namespace {

namespace fs = std::filesystem;

struct Solution {
    std::string file, moves;
    std::int32_t score = 0;
};

void PrintTo(const Solution& s, std::ostream* os) { *os << s.file; }

std::vector<Solution> solutions() {
    std::vector<Solution> list;
    std::ifstream in(fs::path(SLIDORA_STAGES_DIR) / "solutions.txt");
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

std::string stagePath(const Solution& s) { return (fs::path(SLIDORA_STAGES_DIR) / s.file).string(); }

TEST(ShippedStages, EveryStageHasASolutionAndEverySolutionAStage) {
    std::set<std::string> files, solved;
    for (const auto& entry : fs::directory_iterator(SLIDORA_STAGES_DIR))
        if (entry.path().extension() == ".ST2") files.insert(entry.path().filename().string());
    for (const Solution& s : solutions()) solved.insert(s.file);
    EXPECT_EQ(files, solved);
    EXPECT_EQ(files.size(), 4u);
}

class ShippedStage : public ::testing::TestWithParam<Solution> {};

TEST_P(ShippedStage, IsAClosedNeverFinishedBoardWithOneStartAndOneStove) {
    const std::string text = readFile(stagePath(GetParam()));
    ASSERT_EQ(text.size(), 484u + 2);
    EXPECT_EQ(text.substr(484), "\r\n");
    EXPECT_TRUE(std::all_of(text.begin(), text.begin() + 484, [](char c) { return c >= '0' && c <= '9'; }));
    int starts = 0, stoves = 0;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const char c = text[row * kBoardSize + column];
            starts += c == '0';
            stoves += c == '1' || c == '2';
            if (row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1) {
                EXPECT_EQ(c, '9') << "border cell " << row << "," << column;
            }
        }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stoves, 1);

    const ToolRun run = runTool({"check", stagePath(GetParam())});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

TEST_P(ShippedStage, ItsSolutionSucceedsWithItsScoreAndLeavesTheFileAlone) {
    const Solution& s = GetParam();
    const std::string before = readFile(stagePath(s));
    const ToolRun run = runTool({"play", stagePath(s), s.moves});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string head = "{\"result\": \"success\", \"moves_used\": " + std::to_string(s.moves.size()) + ", ";
    EXPECT_EQ(run.out.substr(0, head.size()), head) << run.out;
    EXPECT_NE(run.out.find("\"score\": " + std::to_string(s.score) + ", \"best_score\": -1, \"new_best\": true"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(readFile(stagePath(s)), before);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, ::testing::ValuesIn(solutions()),
                         [](const ::testing::TestParamInfo<Solution>& info) {
                             std::string name = info.param.file.substr(0, info.param.file.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ShippedStages, TogetherUseEveryTileAndTheSolutionsPushASnowmanAndRideASpring) {
    std::set<char> codes;
    int pushes = 0, throws = 0;
    for (const Solution& s : solutions()) {
        const std::string text = readFile(stagePath(s));
        codes.insert(text.begin(), text.begin() + 484);

        Game game;
        game.stageWrites = false;
        std::string error;
        ASSERT_TRUE(game.LoadStage(stagePath(s), &error)) << error;
        std::set<int> snowmen;
        for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell)
            if (game.state().Board[cell / kBoardSize][cell % kBoardSize] == tcSnowman) snowmen.insert(cell);
        game.StartPlay();
        for (char letter : s.moves) {
            Timeline timeline;
            game.MoveHero(*directionOfLetter(letter), &timeline);
            for (const Timeline::Entry& e : timeline.entries)
                throws += e.kind == Timeline::Entry::Kind::Cue && e.cue == Cue::SpringThrow;
        }
        EXPECT_EQ(game.state().GoalReached, 1) << s.file;
        for (int cell : snowmen) pushes += game.state().Board[cell / kBoardSize][cell % kBoardSize] != tcSnowman;
    }
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_GT(pushes, 0);
    EXPECT_GT(throws, 0);
}

}  // namespace
}  // namespace slidora::testing
