/*
 * Runs the command-line tool to check that a stage survives the trip through `code` and `decode`.
 * Each test writes a stage into its own temporary folder, turns it into a code with a first tool
 * run, and feeds that code to later runs. Results are judged by exit status, standard output and
 * standard error, kept apart so that a message can't slip into the stage text.
 */
#include <gtest/gtest.h>

#include "tests/core/board_fixture.h"
#include "tests/tools/run_tool.h"

namespace slidora::testing {
namespace {

// Right: the kerosene; down: onto the stove, the goal (1000 - 3).
const std::vector<std::string> kStage = {"", "#@k.#", "###.#", "###s#", "###.#", "###b#", "###.#"};

// Empty moves are left off the command line rather than passed as an empty argument. The final
// newline is cut so that the result can be passed to `decode` as it is.
std::string codeOf(const std::string& stagePath, const std::string& moves = "") {
    std::vector<std::string> args = {"code", stagePath};
    if (!moves.empty()) args.push_back(moves);
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 4), "SL1-");
    EXPECT_EQ(run.out.back(), '\n');
    return run.out.substr(0, run.out.size() - 1);
}

TEST(CodeCommand, DecodeGivesTheStageLineBackAndPlaysTheRoute) {
    TempDir dir;
    const std::string stage = dir.write("s.ST2", stageFileText(kStage, "1500"));
    const ToolRun bare = runTool({"decode", codeOf(stage)});
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out, boardText(kStage) + "\n") << "no best score travels";
    EXPECT_EQ(bare.err, "");

    // R takes the kerosene and D already clears, so the trailing L is kept in the route but not
    // counted: "clear after 2 moves".
    const ToolRun routed = runTool({"decode", codeOf(stage, "RDL")});
    EXPECT_EQ(routed.status, 0) << routed.err;
    EXPECT_EQ(routed.out, boardText(kStage) + "\n");
    EXPECT_EQ(routed.err, "route: RDL; their score 997 (clear after 2 moves)\n");
}

TEST(CodeCommand, DecodeWritesOnlyANewFile) {
    TempDir dir;
    const std::string code = codeOf(dir.write("s.ST2", stageFileText(kStage)));
    const std::string out = (dir.path() / "new.ST2").string();
    const ToolRun made = runTool({"decode", code, "--out", out});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(readFile(out), boardText(kStage) + "\r\n");

    // An existing file makes the run fail with status 1, its content untouched.
    const std::string other = dir.write("other.ST2", "mine");
    const ToolRun refused = runTool({"decode", code, "--out", other});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errLines().size(), 1u) << refused.err;
    EXPECT_EQ(readFile(other), "mine");
}

TEST(CodeCommand, MistakesAreOneLineWithTheirStatus) {
    TempDir dir;
    const std::string stage = dir.write("s.ST2", stageFileText(kStage));
    const std::string code = codeOf(stage);
    // Status 2 marks a wrong command line, 1 a file or code that can't be used. The damaged case
    // swaps the character at index 8 for 7, or for 8 if it already is 7, so the code always
    // differs while its length stays the same.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;  // words the line holds
    } cases[] = {
        {{"code"}, 2, "usage"},
        {{"code", stage, "RX"}, 2, "'X' is not a move"},
        {{"code", (dir.path() / "missing.ST2").string()}, 1, "missing.ST2"},
        {{"decode"}, 2, "usage"},
        {{"decode", code, "--out"}, 2, "usage"},
        {{"decode", "hello"}, 1, "not a stage code"},
        {{"decode", code.substr(0, code.size() - 3)}, 1, "cut short"},
        {{"decode", code.substr(0, 8) + (code[8] == '7' ? "8" : "7") + code.substr(9)}, 1, "damaged"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.size();
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(run.errLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace slidora::testing
