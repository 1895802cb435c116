#include <gtest/gtest.h>

#include "solver/solver.h"
#include "tests/core/board_fixture.h"
#include "tests/solver/busy_field.h"
#include "tests/tools/run_tool.h"

namespace slidora::testing {
namespace {

// Down for the bottle and back, then right to the stove; the runway right alone crushes.
const std::vector<std::string> kStage = {"", "#@...S", "#.####", "#b####"};
// Right, down, left: the only way to the stove.
const std::vector<std::string> kForcedRoute = {"", "#@...", "####.", "####.", "#S...", "#####"};

TEST(SolveCommand, PrintsOneJsonObject) {
    TempDir dir;
    const std::string path = dir.write("s.ST2", stageFileText(kStage));
    const ToolRun run = runTool({"solve", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(run.out, "{\"solvable\": true, \"best_score\": 1193, \"result\": \"success\", \"moves\": \"DUR\", "
                       "\"total_tiles\": 7, \"bottles\": 1, \"best_success_score\": 1193, \"success_moves\": \"DUR\", "
                       "\"states\": 3, \"proven_optimal\": true, \"upper_bound\": 1193, \"success_upper_bound\": 1193, "
                       "\"stopped_by\": null}\n");
    EXPECT_EQ(readFile(path), stageFileText(kStage));  // solving plays nothing into the file
}

struct JsonCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> args;  // after the stage
    std::vector<std::string> said;  // parts of the object
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class SolveJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(SolveJson, SaysWhatTheSearchFound) {
    const JsonCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = {"solve", dir.write("s.ST2", stageFileText(c.rows))};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& part : c.said) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveJson,
    ::testing::Values(
        // No kerosene and no runway long enough to crush: nothing can end, and the start shows it.
        JsonCase{"NothingEnds",
                 {"", "#@..s.#"},
                 {},
                 {"{\"solvable\": false, \"best_score\": null, \"result\": null, \"moves\": \"\", \"total_tiles\": null, "
                  "\"bottles\": null, \"best_success_score\": null, \"success_moves\": \"\", \"states\": 1, "
                  "\"proven_optimal\": true, \"upper_bound\": null, \"success_upper_bound\": null, \"stopped_by\": null}\n"}},
        JsonCase{"AFailureIsTheBest",
                 {"", "#@bbbbbb.........#", "#.###", "#S###"},
                 {},
                 {"\"best_score\": 1185, \"result\": \"failure\", \"moves\": \"R\", \"total_tiles\": 15, \"bottles\": 6, "
                  "\"best_success_score\": 999, \"success_moves\": \"D\""}},
        // The start's own move right clears with 997; the bottle below may still be worth 200 for
        // the two tiles down, and from there the way up and right to the stove pays five more:
        // 1193 at most, which is the best there is.
        JsonCase{"BoundHit",
                 kStage,
                 {"--max-states", "1"},
                 {"\"best_score\": 997,", "\"states\": 1, \"proven_optimal\": false, \"upper_bound\": 1193, "
                  "\"success_upper_bound\": 1193, \"stopped_by\": \"max-states\"}"}},
        // Stopped before any clear was found, the answer to "can it be cleared?" is not known; the
        // way to the stove costs eight tiles however it is played.
        JsonCase{"BoundHitBeforeAnyClear",
                 kForcedRoute,
                 {"--max-states", "1"},
                 {"{\"solvable\": null, \"best_score\": null,", "\"upper_bound\": 992, \"success_upper_bound\": 992"}},
        JsonCase{"BoundFirst", kStage, {}, {"\"proven_optimal\": true"}},
        // Any number of threads finds the same proven best.
        JsonCase{"OneThread", kStage, {"--threads", "1"}, {"\"best_score\": 1193,", "\"proven_optimal\": true"}},
        JsonCase{"EightThreads", kStage, {"--threads", "8"}, {"\"best_score\": 1193,", "\"proven_optimal\": true"}},
        // Time to spare changes nothing; too little ends the search with what it found, and says so.
        JsonCase{"TimeToSpare", kStage, {"--seconds", "600"}, {"\"best_score\": 1193,", "\"proven_optimal\": true"}},
        JsonCase{"OutOfTime", busyField(), {"--seconds", "1", "--threads", "2"},
                 {"{\"solvable\": true,", "\"proven_optimal\": false,", "\"stopped_by\": \"time\"}"}}),
    [](const ::testing::TestParamInfo<JsonCase>& info) { return std::string(info.param.name); });

TEST(SolveCommand, TakesTheBoundBeforeTheStageToo) {
    TempDir dir;
    const ToolRun run = runTool({"solve", "--max-states", "1", dir.write("s.ST2", stageFileText(kStage))});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"proven_optimal\": false"), std::string::npos) << run.out;
}

// A bound beyond the memory there is would end in no answer at all: it is cut to what fits, and said.
TEST(SolveCommand, CutsABoundBeyondMemoryAndSaysSo) {
    TempDir dir;
    const ToolRun run = runTool({"solve", dir.write("s.ST2", stageFileText(kStage)), "--max-states", "18446744073709551615"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("of memory free for the search; searching at most "), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"best_score\": 1193,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"proven_optimal\": true"), std::string::npos) << run.out;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;  // STAGE stands for a good stage file
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class SolveUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(SolveUsage, ExitsTwoWithAMessageAndNoOutput) {
    TempDir dir;
    std::vector<std::string> args = {"solve"};
    for (const std::string& a : GetParam().args) args.push_back(a == "STAGE" ? dir.write("s.ST2", stageFileText(kStage)) : a);
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("usage: slidora-stage solve STAGE [--max-states N]"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveUsage,
    ::testing::Values(UsageCase{"NoStage", {}}, UsageCase{"BoundWithoutNumber", {"STAGE", "--max-states"}},
                      UsageCase{"BoundZero", {"STAGE", "--max-states", "0"}},
                      UsageCase{"BoundNegative", {"STAGE", "--max-states", "-5"}},
                      UsageCase{"BoundNotANumber", {"STAGE", "--max-states", "12k"}},
                      UsageCase{"ThreadsWithoutNumber", {"STAGE", "--threads"}},
                      UsageCase{"ThreadsZero", {"STAGE", "--threads", "0"}},
                      UsageCase{"ThreadsBeyondReason", {"STAGE", "--threads", "5000"}},
                      UsageCase{"SecondsZero", {"STAGE", "--seconds", "0"}},
                      UsageCase{"SecondsBeyondReason", {"STAGE", "--seconds", "99999999999"}},
                      UsageCase{"TwoStages", {"STAGE", "STAGE"}}, UsageCase{"UnknownOption", {"STAGE", "--fast"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

struct CheckCase {
    const char* name;
    std::vector<std::string> rows;
    std::string said;
    bool warns;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckClear : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckClear, SaysWhetherTheStageCanBeCleared) {
    const CheckCase& c = GetParam();
    TempDir dir;
    const ToolRun run = runTool({"check", dir.write("s.ST2", stageFileText(c.rows))});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("warning: the goal cannot be reached") != std::string::npos, c.warns) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckClear,
    ::testing::Values(CheckCase{"Clearable", kStage, "  clear: yes, best success score 1193 (proven)\n", false},
                      CheckCase{"KeroseneWalledIn", {"", "#@..s.#", "#######", "#k#"}, "  clear: no\n", true},
                      // "no stove" already says it; no second warning.
                      CheckCase{"NoStove", {"", "#@...#"}, "  clear: no\n", false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slidora::testing
