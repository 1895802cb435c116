/*
 * Runs the slidora-stage command on real files and compares its exit status, standard output and
 * error text with what is expected. Stages are drawn as rows of characters, turned into file text
 * by stageFileText, written into a TempDir and passed to runTool, whose ToolRun carries the
 * results. Status 0 means the work was done, 1 that a file was refused or a check failed, 2 that
 * the command line was wrong. Pictures such as kStage, kClosed and kDetour serve several tests, so
 * a changed cell shifts expected counts and scores in more than one place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <QImage>
#include <QRect>

#include "generate/random_stage.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "tests/core/board_fixture.h"
#include "platform/app_info.h"
#include "tests/tools/run_tool.h"

namespace slidora::testing {
namespace {

namespace fs = std::filesystem;

// Right: the kerosene; down: onto the stove and on unseen, taking a bottle. One cell is not a digit.
const std::vector<std::string> kStage = {"", "#@k.#?", "###.#", "###s#", "###.#", "###b#", "###.#"};

// An argument that is exactly "STAGE" is a placeholder: the table is built before any folder
// exists, so the test body puts the path of a freshly written kStage file in its place. An empty
// list runs the command bare.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of UsageCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithOneLineAndNoOutput) {
    TempDir dir;
    std::vector<std::string> args = GetParam().args;
    // GetParam() is const and shared, so the path goes into the copy taken above.
    for (auto& a : args)
        if (a == "STAGE") a = dir.write("s.ST2", stageFileText(kStage));
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(run.err.empty());
    // The bare command must still write to standard error, but how many lines it takes is left
    // open. With any words given, the complaint has to fit on one line.
    if (!args.empty()) {
        EXPECT_EQ(run.errLines().size(), 1u) << run.err;
    }
}

// The stage behind STAGE plays without complaint in the Play tests, so the refusal must come from
// the words around it: "Rd" and "R D" fail on one character, "9-2" on the order of its ends. The
// lambda's result becomes part of the test's name, so each name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"solvee"}},
                      UsageCase{"CheckWithoutFiles", {"check"}}, UsageCase{"PlayWithoutMoves", {"play", "STAGE"}},
                      UsageCase{"PlayWithTooManyWords", {"play", "STAGE", "R", "D"}},
                      UsageCase{"LowerCaseMove", {"play", "STAGE", "Rd"}},
                      UsageCase{"OtherCharacterInMoves", {"play", "STAGE", "R D"}},
                      UsageCase{"StatsWithoutFiles", {"stats"}},
                      UsageCase{"StatsBoundNotANumber", {"stats", "STAGE", "--max-positions", "many"}},
                      UsageCase{"GenerateWithoutSeed", {"generate", "--out", "somewhere"}},
                      UsageCase{"GenerateRangeBackwards", {"generate", "--seed", "1", "--out", "x", "--moves", "9-2"}},
                      UsageCase{"GenerateUnknownOption", {"generate", "--seed", "1", "--out", "x", "--colour", "red"}},
                      UsageCase{"NamedBandWithoutSeed", {"generate", "--difficulty", "easy", "--size", "small"}},
                      UsageCase{"NamedBandUnknownSize", {"generate", "--difficulty", "easy", "--size", "huge", "--seed", "1"}},
                      UsageCase{"NamedBandWithRangeOption", {"generate", "--difficulty", "easy", "--seed", "1", "--moves", "3-9"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Every option of every command, at values out of its range: exit 2, one line that names the option
// and says what it takes, and nothing written (a crash, a hang or a run would fail here).
TEST(OptionRanges, AValueOutOfRangeIsRefusedWithItsReason) {
    TempDir dir;
    const std::string stage = dir.write("s.ST2", stageFileText(kStage));
    const std::string out = (dir.path() / "out").string();
    // A base to which the loops below append one bad option at a time. The seed and the folder are
    // already given, so the message can be expected to speak of the appended option and not of
    // something left out.
    const std::vector<std::string> generate = {"generate", "--seed", "1", "--out", out};
    // One more than the largest unsigned 64-bit value. A parser that wrapped round would read it
    // as 0, which would earn --max-states the "positive whole number" message instead of "too
    // large" and would be accepted as a seed.
    const std::string tooLarge = "18446744073709551616";  // 2^64
    // Cases whose command or message does not fit the loops below. An option at the end of the
    // line with no value gets the same message as one with a bad value, and tooLarge + "0" appends
    // a digit, making a number ten times as large.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"solve", stage, "--max-states", "0"}, "--max-states needs a positive whole number"},
        {{"solve", stage, "--max-states", tooLarge}, "--max-states is too large"},
        {{"solve", stage, "--max-states"}, "--max-states needs a positive whole number"},
        {{"stats", stage, "--max-states", "-5"}, "--max-states needs a positive whole number"},
        {{"stats", stage, "--max-states", tooLarge}, "--max-states is too large"},
        {{"stats", stage, "--max-positions", "0"}, "--max-positions needs a positive whole number"},
        {{"stats", stage, "--max-positions", tooLarge + "0"}, "--max-positions is too large"},
        {{"render", stage, (dir.path() / "x.png").string(), "--lang", "de"}, "--lang takes ja or en"},
        {{"render", stage, (dir.path() / "x.png").string(), "--lang"}, "--lang takes ja or en"},
        {{"generate", "--seed", tooLarge, "--out", out}, "--seed is too large"},
        {{"generate", "--seed", "x", "--out", out}, "--seed needs a whole number"},
    };
    // Holds std::string messages because those added below are put together at run time and need
    // an owner, unlike the literals in cases. It ends with 11 + 15 + 32 + 9 + 3 + 7 + 1 = 78
    // command lines.
    std::vector<std::pair<std::vector<std::string>, std::string>> all;
    for (const auto& c : cases) all.emplace_back(c.args, c.said);
    // 41 is the first count past the limit of 40. "0-41" has a good lower end, so both ends must
    // be tested, and the eleven digits of "3-99999999999" do not fit 32 bits, so a narrowing
    // conversion could turn them into a number that passes.
    for (const char* tile : {"--bottles", "--snowmen", "--springs"})
        for (const char* value : {"41", "42", "100000", "0-41", "3-99999999999"}) {
            std::vector<std::string> args = generate;
            args.insert(args.end(), {tile, value});
            all.emplace_back(args, std::string(tile) + " needs A-B or one whole number, each from 0 to 40");
        }
    // These ranges have no upper limit in their message, so the bad values are of another kind:
    // ends in the wrong order, no number, a minus sign, and a number beyond 64 bits. All four get
    // the same wording.
    for (const char* band : {"--moves", "--fewest", "--dead-ends", "--positions", "--pushes", "--throws", "--crushes",
                             "--difficulty"})
        for (const char* value : {"5-2", "x", "-3", "18446744073709551616"}) {
            std::vector<std::string> args = generate;
            args.insert(args.end(), {band, value});
            all.emplace_back(args, std::string(band) + " needs A-B or one whole number");
        }
    // 0 and 1000001 are the nearest values on either side of the allowed 1 to 1000000.
    for (const char* option : {"--count", "--tries", "--climb"})
        for (const char* value : {"0", "1000001", "18446744073709551616"}) {
            std::vector<std::string> args = generate;
            args.insert(args.end(), {option, value});
            all.emplace_back(args, std::string(option) + " needs a whole number from 1 to 1000000");
        }
    for (const char* value : {"61", "-1", "x"}) {
        std::vector<std::string> args = generate;
        args.insert(args.end(), {"--pillars", value});
        all.emplace_back(args, "--pillars needs a percentage from 0 to 60");
    }
    // Width and height are each tried one below 3 and one above 20 while the other is a good 5, so
    // a check that looked at one side alone would let two of the first four through. "5" lacks the
    // second number, and the last value overflows 64 bits.
    for (const char* value : {"2x5", "5x2", "21x5", "5x21", "5", "0x0", "18446744073709551616x3"}) {
        std::vector<std::string> args = generate;
        args.insert(args.end(), {"--size", value});
        all.emplace_back(args, "--size needs WxH, each from 3 to 20");
    }
    {
        std::vector<std::string> args = generate;
        args.insert(args.end(), {"--best-end", "draw"});
        all.emplace_back(args, "--best-end needs success, failure or any");
    }
    for (const auto& [args, said] : all) {
        std::string line;
        // The joined words serve the trace alone: they tell which of the many command lines a
        // failure belongs to.
        for (const auto& a : args) line += " " + a;
        SCOPED_TRACE(line);
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Has to be fatal, since front() on an empty vector is undefined. It ends the whole test,
        // so the command lines after it are not tried.
        ASSERT_FALSE(run.errLines().empty());
        EXPECT_NE(run.errLines().front().find(said), std::string::npos) << run.err;  // the reason first; solve adds its usage
        // The folder is shared by all the cases and never created here. If one run made it, this
        // line would fail for that run and for those after it, so the first failure is the one to
        // look at.
        EXPECT_FALSE(fs::exists(out));
    }
}

// Help that was asked for goes to standard output with status 0, whereas a usage mistake leaves
// standard output empty and exits 2.
TEST(SlidoraStage, HelpListsTheCommands) {
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("check FILE..."), std::string::npos);
    EXPECT_NE(run.out.find("play STAGE MOVES"), std::string::npos);
    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("slidora-stage ") + kVersion + "\n");
}

// Builds the "board" value the play command should print: an array of kBoardSize quoted strings,
// one per row, with a comma before each but the first. A cell that is not a digit becomes '?';
// kStage has one at row 1, column 5, so the play test covers that replacement.
std::string jsonBoard(const std::vector<std::string>& rows) {
    std::string text = boardText(rows), out;
    for (int row = 0; row < kBoardSize; ++row) {
        std::string line = text.substr(row * kBoardSize, kBoardSize);
        for (char& c : line)
            if (c < '0' || c > '9') c = '?';
        out += (row ? ", \"" : "\"") + line + "\"";
    }
    return "[" + out + "]";
}

// R slides 2 tiles to column 3 and D slides 5 more, from row 2 to row 6, which makes total_tiles 7
// and puts the hero at pixel (3 * 20, 6 * 20) = (60, 120). Of these, 3 are scored: the 2 to the
// right and the one above the stove.
TEST(Play, PrintsTheOutcomeAsOneJsonObjectAndNeverWritesTheStage) {
    TempDir dir;
    const std::string path = dir.write("s.ST2", stageFileText(kStage));
    // The game is won by the second move. The two further L must be ignored, which moves_used 2
    // and the unchanged hero position confirm.
    const ToolRun run = runTool({"play", path, "RDLL"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    std::vector<std::string> after = kStage;
    after[1][2] = '.';  // the kerosene and the bottle were taken
    after[5][3] = '.';
    // The score counts what its result screen shows: the goal's tile and the bottle taken on the unseen
    // rest of the slide are in the counters, not in the score (1000 - 3 = 997).
    EXPECT_EQ(run.out, "{\"result\": \"success\", \"moves_used\": 2, \"total_tiles\": 7, \"bottles\": 1, "
                       "\"scored_tiles\": 3, \"scored_bottles\": 0, \"has_kerosene\": 1, \"hero\": [60, 120], \"score\": 997, \"best_score\": -1, "
                       "\"new_best\": true, \"board\": " +
                           jsonBoard(after) + "}\n");
    // new_best is true in the output, yet the file must keep its old bytes: play reports a record
    // and does not store it.
    EXPECT_EQ(readFile(path), stageFileText(kStage));
}

// One game played from the command line. An empty score stands for a stage with no stored result,
// which is reported as best_score -1, and empty moves are a valid game in which nothing has
// happened yet.
struct OutcomeCase {
    const char* name;
    std::vector<std::string> rows;
    const char* score;  // the stage's best score field
    const char* moves;
    const char* expected;  // the JSON up to "board"
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class PlayOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(PlayOutcomes, ReportResultScoreAndBest) {
    const OutcomeCase& c = GetParam();
    TempDir dir;
    const ToolRun run = runTool({"play", dir.write("s.ST2", stageFileText(c.rows, c.score)), c.moves});
    EXPECT_EQ(run.status, 0) << run.err;
    // The board comes last in the object and is covered by the test above, so the comparison stops
    // in front of it and the expected texts stay short.
    EXPECT_EQ(run.out.substr(0, run.out.find(", \"board\"")), c.expected);
}

// While a game is still going, the scored counts and the score are null. A win gives 1000 less the
// scored tiles, so 997 does not beat 1200. A failure has no 1000: 15 tiles alone give -15, which
// is below -1 and no new best, while a bottle on the way gives 200 - 15 = 185, which is. In "RL"
// the slide to column 16 (16 * 20 = 320) ends the game, so L does not count as a move.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayOutcomes,
    ::testing::Values(
        OutcomeCase{"Playing", kStage, "", "R",
                    "{\"result\": \"playing\", \"moves_used\": 1, \"total_tiles\": 2, \"bottles\": 0, \"scored_tiles\": null, \"scored_bottles\": null, \"has_kerosene\": 1, "
                    "\"hero\": [60, 20], \"score\": null, \"best_score\": -1, \"new_best\": false"},
        OutcomeCase{"NoMovesAtAll", kStage, "350", "",
                    "{\"result\": \"playing\", \"moves_used\": 0, \"total_tiles\": 0, \"bottles\": 0, \"scored_tiles\": null, \"scored_bottles\": null, \"has_kerosene\": 0, "
                    "\"hero\": [20, 20], \"score\": null, \"best_score\": 350, \"new_best\": false"},
        OutcomeCase{"SuccessBelowTheBest", kStage, "1200", "RD",
                    "{\"result\": \"success\", \"moves_used\": 2, \"total_tiles\": 7, \"bottles\": 1, \"scored_tiles\": 3, \"scored_bottles\": 0, \"has_kerosene\": 1, "
                    "\"hero\": [60, 120], \"score\": 997, \"best_score\": 1200, \"new_best\": false"},
        OutcomeCase{"FailureNotBetter", {"", "#@" + std::string(15, '.') + "#"}, "", "RL",
                    "{\"result\": \"failure\", \"moves_used\": 1, \"total_tiles\": 15, \"bottles\": 0, \"scored_tiles\": 15, \"scored_bottles\": 0, \"has_kerosene\": 0, "
                    "\"hero\": [320, 20], \"score\": -15, \"best_score\": -1, \"new_best\": false"},
        OutcomeCase{"FailureBetter", {"", "#@b" + std::string(14, '.') + "#"}, "", "R",
                    "{\"result\": \"failure\", \"moves_used\": 1, \"total_tiles\": 15, \"bottles\": 1, \"scored_tiles\": 15, \"scored_bottles\": 1, \"has_kerosene\": 0, "
                    "\"hero\": [320, 20], \"score\": 185, \"best_score\": -1, \"new_best\": true"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Every command that plays a stage refuses a stage the game refuses the same way.
TEST(PlayAndSolve, AStageTheGameRefusesExitsOneWithOneLine) {
    TempDir dir;
    // One file is far too short to be a board and the other does not exist. The element types are
    // written out because a range-for over a braced list can deduce its type only when the
    // elements already share one.
    for (const std::string& path : {dir.write("short.ST2", "99999\r\n"), (dir.path() / "none.ST2").string()})
        for (const std::vector<std::string>& args : {std::vector<std::string>{"play", path, "R"},
                                                      std::vector<std::string>{"solve", path}}) {
            const ToolRun run = runTool(args);
            EXPECT_EQ(run.status, 1) << args[0] << ' ' << path;
            EXPECT_TRUE(run.out.empty()) << args[0];
            ASSERT_EQ(run.errLines().size(), 1u) << args[0] << ": " << run.err;
            EXPECT_NE(run.err.find(path), std::string::npos) << args[0];
        }
}

// Each entry of said is looked for on its own, so their order is not checked. Leading spaces and a
// closing "\n" in an entry tie it to the start or end of a line; entries without them match in the
// middle of one.
struct CheckCase {
    const char* name;
    std::vector<std::string> rows;
    const char* score;
    std::vector<std::string> said;  // lines (or parts of lines) the report holds
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class Check : public ::testing::TestWithParam<CheckCase> {};

// Status 0 is expected in each case, including those with warnings: a warning describes a stage
// that can still be read and is not a refusal.
TEST_P(Check, ReportsWhatTheGameReads) {
    const CheckCase& c = GetParam();
    TempDir dir;
    const ToolRun run = runTool({"check", dir.write("s.ST2", stageFileText(c.rows, c.score))});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& line : c.said) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// A stage with nothing to warn about: an unbroken border, one start, a lit stove, and a spring
// together with its landing marker. The warning cases depart from this, and
// ACleanStageHasNoWarnings depends on it staying so.
const std::vector<std::string> kClosed = {"######", "#@.S.#", "#.jx.#", "######"};

// Positions count from 0 and a pixel is (column * 20, row * 20), so the landing at row 2, column 3
// is (60, 40). kClosed has 8 cells that are not pillars, and 22 * 22 - 8 = 476. Of two starts the
// later one in reading order counts. Six open border cells are listed in full; with eight, six are
// listed and "and 2 more" follows. "0350" is read as 350 but still warned about, because the game
// would not write it that way.
INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(
        CheckCase{"PlainStage", kClosed, "",
                  {"  best score: -1 (never finished)\n", "  start: (row 1, column 1), pixel (20, 20)\n",
                   "  landing: (row 2, column 3), pixel (60, 40)\n",
                   "  tiles: 0 start 1, 1 stove 0, 2 lit stove 1, 3 floor 4, 4 snowman 0, 5 kerosene 0, 6 spring 1, "
                   "7 bottle 0, 8 landing 1, 9 pillar 476\n"}},
        CheckCase{"StoredScore", kClosed, "-120", {"  best score: -120\n"}},
        CheckCase{"ScoreNotANumber", kClosed, "12a", {"  best score: -1 (the score field \"12a\" is not a number)\n"}},
        CheckCase{"TwoStarts", {"######", "#@.S.#", "#@...#"}, "",
                  {"warning: 2 start cells (row 1, column 1), (row 2, column 1): the hero starts on (row 2, column 1)"}},
        CheckCase{"NoStart", {"######", "#..S.#"}, "", {"start: none", "warning: no start cell"}},
        CheckCase{"SpringWithoutMarker", {"######", "#@jS.#"}, "",
                  {"landing: none", "warning: springs (row 1, column 2) but no landing marker: the springs act as floor"}},
        CheckCase{"MarkerInTheTopRow", {"##x###", "#@jS.#"}, "",
                  {"warning: the landing marker is in the top row", "warning: the border is not all pillars: (row 0, column 2)"}},
        CheckCase{"NoStove", {"######", "#@...#"}, "", {"warning: no stove: the stage cannot be won"}},
        CheckCase{"NotDigits", {"######", "#@?S?#"}, "",
                  {"warning: cells that are not digits act as floor (2): (row 1, column 2) \"z\", (row 1, column 4) \"z\""}},
        CheckCase{"OpenBorder", {"......", "#@.S.#"}, "",
                  {"warning: the border is not all pillars: (row 0, column 0), (row 0, column 1), (row 0, column 2), "
                   "(row 0, column 3), (row 0, column 4), (row 0, column 5) (beyond the board counts as pillar)\n"}},
        CheckCase{"LongOpenBorder", {"........", "#@.S.#"}, "", {"(row 0, column 5) and 2 more"}},
        // Files the game would not write a best score back into.
        CheckCase{"NotesOnASecondLine", kClosed, "350\r\nmy notes",
                  {"  best score: -1 (the score field \"350\\r\\nmy notes\" is not a number)\n",
                   "  warning: the game keeps no best score in this file and leaves it as it is: there is more after "
                   "the first line\n"}},
        CheckCase{"BlankAfterTheScore", kClosed, "350 ",
                  {"  warning: the game keeps no best score in this file and leaves it as it is: the score field \"350 \" "
                   "is not a number as the game writes it\n"}},
        CheckCase{"LeadingZero", kClosed, "0350",
                  {"  best score: 350\n", "the score field \"0350\" is not a number as the game writes it"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckTool, ACleanStageHasNoWarnings) {
    TempDir dir;
    const ToolRun run = runTool({"check", dir.write("s.ST2", stageFileText(kClosed))});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

// The refused file comes first and the missing one last, with the good one between them, so the
// report on the good one shows that a refusal does not end the run. The error lines follow the
// order of the arguments.
TEST(CheckTool, ExitsOneWhenAnyFileIsRefusedAndStillReportsTheOthers) {
    TempDir dir;
    const std::string good = dir.write("good.ST2", stageFileText(kClosed));
    const std::string shortFile = dir.write("short.ST2", "123\r\n");
    const ToolRun run = runTool({"check", shortFile, good, (dir.path() / "none.ST2").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(good + "\n"), std::string::npos);
    const auto lines = run.errLines();
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_NE(lines[0].find("short.ST2"), std::string::npos);
    EXPECT_NE(lines[0].find("not a stage"), std::string::npos);
    EXPECT_NE(lines[1].find("none.ST2"), std::string::npos);
}

// A replay beside the stage proves its best score; one that does not fails the check.
TEST(CheckTool, VerifiesTheReplayBesideTheStageOrNamedItself) {
    TempDir dir;
    const std::string stage = dir.write("s.ST2", stageFileText(kStage, "997"));
    // The replay belongs to the stage by name: the stage's whole file name with ".replay" added.
    // Its line holds the moves and the score they are said to make, and RD on kStage does make
    // 997.
    const std::string replay = dir.write("s.ST2.replay", "RD 997\r\n");
    for (const std::string& named : {stage, replay}) {
        const ToolRun run = runTool({"check", named});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("  replay: ok: 2 moves make a clear scoring 997, the stage's best score\n"),
                  std::string::npos)
            << run.out;
    }
    // The same moves with a score one too high. The check plays the moves and compares, so it
    // reports the 997 it found against the 998 claimed, and this time the exit status is 1.
    dir.write("s.ST2.replay", "RD 998\r\n");
    const ToolRun tampered = runTool({"check", stage});
    EXPECT_EQ(tampered.status, 1);
    EXPECT_NE(tampered.out.find("  replay: mismatch: the 2 moves make a clear scoring 997, not the replay's 998\n"),
              std::string::npos)
        << tampered.out;
    // Named itself, a replay must be there.
    const ToolRun missing = runTool({"check", (dir.path() / "none.ST2.replay").string()});
    EXPECT_EQ(missing.status, 1);
}

// A pipe delivers its bytes once, so the score, the start and the warnings all have to come from a
// single reading; a second one would find the input already at its end.
TEST(CheckTool, ReadsAPipedStageOnce) {
    TempDir dir;
    const ToolRun run = runTool({"check", "/dev/stdin"}, dir.write("s.ST2", stageFileText(kClosed, "350")));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("/dev/stdin\n  best score: 350\n  start: (row 1, column 1)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
}

// A FIFO without a writer would keep a reader waiting for ever; devices and folders are no stages either.
TEST(EveryCommand, AStageThatIsNoRegularFileIsOneLineOfError) {
    TempDir dir;
    const std::string fifo = (dir.path() / "fifo.ST2").string();
    // Fatal, because without the FIFO the loop would test a missing file and fail with a message
    // that hides the cause.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string png = (dir.path() / "out.png").string();
    const struct {
        std::string path;
        const char* what;
    } files[] = {{fifo, "(a FIFO)"}, {"/dev/zero", "(a device)"}, {dir.path().string(), "(a folder)"}};
    // Three files with four commands make twelve runs. Each must look at the kind of file before
    // reading: /dev/zero, for one, never comes to an end.
    for (const auto& f : files)
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", f.path}, std::vector<std::string>{"play", f.path, "R"},
              std::vector<std::string>{"solve", f.path}, std::vector<std::string>{"render", f.path, png}}) {
            SCOPED_TRACE(args[0] + " " + f.path);
            const ToolRun run = runTool(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.out.empty()) << run.out;
            ASSERT_EQ(run.errLines().size(), 1u) << run.err;
            EXPECT_NE(run.err.find(f.path + ": not a regular file " + f.what), std::string::npos) << run.err;
        }
    // Checked once after the loop, as all the render runs name the same picture.
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(FileNames, NamesThatAreNotUtf8PassThroughAsBytes) {
    TempDir dir;
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so a name passed through a Unicode
    // string would come back changed or not be found. The report has to repeat the name byte for
    // byte.
    const std::string stage = dir.write("st\xff\xfe.ST2", stageFileText(kClosed, "350"));
    const ToolRun check = runTool({"check", stage});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_TRUE(check.out.starts_with(stage + "\n  best score: 350\n")) << check.out;
    EXPECT_EQ(runTool({"play", stage, "R"}).status, 0);

    // In Latin-1 the byte 0xE9 is a letter, but in UTF-8 it would need continuation bytes after
    // it, so this tests the output name in the same way. The file is then opened under the same
    // bytes, and the PNG signature shows that the picture really went there.
    const std::string png = (dir.path() / "\xe9t\xe9.png").string();
    const ToolRun render = runTool({"render", stage, png});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_TRUE(readFile(png).starts_with("\x89PNG\r\n")) << png;
}

// A line break in a name would make the report's lines lie: such a name is quoted, escaped.
TEST(FileNames, ANameWithALineBreakIsQuoted) {
    TempDir dir;
    const std::string stage = dir.write("two\nlines.ST2", stageFileText(kClosed, "350"));
    // The replay claims a score of 1 while the stage stores 350, so the check cannot pass. That is
    // why status 1 is expected although the stage itself is reported normally.
    dir.write("two\nlines.ST2.replay", "R 1\r\n");
    // The doubled backslash is what should be printed: a backslash and the letter n, two
    // characters in place of the line break, with quotes around the whole path.
    const std::string shown = "\"" + (dir.path() / "two\\nlines.ST2").string() + "\"";
    const ToolRun check = runTool({"check", stage});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(check.out.starts_with(shown + "\n  best score: 350\n")) << check.out;
    EXPECT_EQ(check.out.find(stage), std::string::npos) << check.out;
    // Now the stage itself is refused, so the name appears on standard error. Printed raw, its
    // line break would turn the single error line into two.
    dir.write("two\nlines.ST2", "not a stage");
    const ToolRun refused = runTool({"check", stage});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errLines().size(), 1u) << refused.err;
    EXPECT_TRUE(refused.err.starts_with("refused: " + shown)) << refused.err;
}

// The start screen in each language: the same picture but for the panel's heading, the one text on it.
TEST(RenderCommand, EachLanguageDiffersOnlyInItsTexts) {
    TempDir dir;
    const std::string stage = dir.write("a.ST2", stageFileText(kClosed, "350"));
    QImage pictures[2];
    int i = 0;
    for (const char* lang : {"ja", "en"}) {
        const std::string png = (dir.path() / (std::string(lang) + ".png")).string();
        const ToolRun render = runTool({"render", stage, png, "--lang", lang});
        ASSERT_EQ(render.status, 0) << render.err;
        ASSERT_TRUE(pictures[i++].load(QString::fromStdString(png)));
    }
    // Must hold before the loop below, which walks the first picture's size and reads the same
    // pixels from the second.
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    const QRect heading(440, 0, 200, 20);
    // A default QRect is null, and uniting it with another rectangle gives the other one, so the
    // first differing pixel needs no special case. If it is still empty after the loop, the
    // language had no effect at all, which the next check rules out.
    QRect differs;
    for (int y = 0; y < pictures[0].height(); ++y)
        for (int x = 0; x < pictures[0].width(); ++x)
            if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y)) differs |= QRect(x, y, 1, 1);
    EXPECT_FALSE(differs.isEmpty());
    EXPECT_TRUE(heading.contains(differs)) << differs.x() << "," << differs.y() << " " << differs.width() << "x"
                                           << differs.height();

    const ToolRun unknown = runTool({"render", stage, (dir.path() / "x.png").string(), "--lang", "fr"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "slidora-stage render: --lang takes ja or en\n");
}

// The smallest rectangle holding every pixel in which two pictures of one size differ.
QRect differingRect(const QImage& a, const QImage& b) {
    QRect differs;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differs |= QRect(x, y, 1, 1);
    return differs;
}

// Once the start delay is over the screen is the start screen but for the rule the stage brings,
// in the speech box's two lowest lines; only an index line measured on this very board brings it.
TEST(RenderCommand, AtRestShowsTheStagesRuleInTheSpeechBox) {
    TempDir dir;
    const std::string text = stageFileText({"######", "#@.S.#", "#....#", "######"}, "350");
    const std::string stage = dir.write("01-rule.ST2", text);
    // Each call writes the same out.png, which the command allows because the file there is
    // already a PNG. The picture is loaded before the next call, and converting it to one pixel
    // format keeps the comparison to the colours.
    const auto render = [&](const char* lang, bool atRest) {
        const std::string png = (dir.path() / "out.png").string();
        std::vector<std::string> args = {"render", stage, png, "--lang", lang};
        if (atRest) args.push_back("--at-rest");
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        QImage picture;
        // Not a fatal ASSERT: GoogleTest allows those only in functions that return void, and this
        // lambda returns a picture.
        EXPECT_TRUE(picture.load(QString::fromStdString(png)));
        return picture.convertToFormat(QImage::Format_RGB32);
    };
    const QImage start = render("ja", false);
    // No index beside the stage: nothing more to say.
    EXPECT_EQ(render("ja", true), start);

    StageIndexEntry e;
    e.file = "01-rule.ST2";
    e.titleJa = "規則";
    e.titleEn = "Rule";
    e.board = "0000000000000000";  // another board's line
    // The bar splits the note into the two lines of the speech box.
    e.noteJa = "氷の上では止まれない|柱まで滑る";
    e.noteEn = "No stopping on ice|Slide to a pillar";
    dir.write("index.tsv", formatStageIndexLine(e) + "\r\n");
    EXPECT_EQ(render("ja", true), start);

    // The key is worked out from the same text that was written to the stage file, so the index
    // line now belongs to this board. With the other key the picture stayed equal to the start
    // screen, although the file name matched in both cases.
    e.board = boardKey(parseStage(text)->cells);
    dir.write("index.tsv", formatStageIndexLine(e) + "\r\n");
    // Lines at y 315 and 330, 13 pixels high, from x 460; a glyph reaches a pixel or two beyond.
    const QRect lowestLines(458, 313, 174, 34);
    for (const char* lang : {"ja", "en"}) {
        SCOPED_TRACE(lang);
        const QImage before = render(lang, false), atRest = render(lang, true);
        ASSERT_EQ(atRest.size(), before.size());
        const QRect differs = differingRect(before, atRest);
        EXPECT_FALSE(differs.isEmpty());
        EXPECT_TRUE(lowestLines.contains(differs)) << differs.x() << "," << differs.y() << " " << differs.width()
                                                   << "x" << differs.height();
    }
}

// The picture goes only to a new file or over a PNG: a slip of the arguments never turns a stage (the
// one drawn or another), a replay or a notes file into a picture.
TEST(RenderCommand, WritesOnlyANewFileOrOverAPicture) {
    TempDir dir;
    const std::string stageText = stageFileText(kClosed, "350");
    const std::string stage = dir.write("a.ST2", stageText);
    const std::string other = dir.write("b.ST2", stageText);
    const std::string replay = dir.write("a.ST2.replay", "R 350\r\n");
    // The name ends in .png but the content is plain text, so a test of the extension alone would
    // overwrite it. The decision has to rest on what the file holds.
    const std::string notes = dir.write("notes.png", "not a picture\n");
    for (const std::string& out : {stage, other, replay, notes}) {
        SCOPED_TRACE(out);
        // Kept to show that the file is untouched byte for byte, which a refusal made after
        // opening it for writing would not guarantee.
        const std::string before = readFile(out);
        const ToolRun run = runTool({"render", stage, out});
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.errLines().size(), 1u) << run.err;
        EXPECT_TRUE(run.err.starts_with("slidora-stage render: will not write " + out + ": ")) << run.err;
        EXPECT_EQ(readFile(out), before);
    }
    const std::string png = (dir.path() / "a.png").string();
    for (int time = 0; time < 2; ++time) {  // new, then over the picture it wrote
        const ToolRun run = runTool({"render", stage, png});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(readFile(png).starts_with("\x89PNG\r\n")) << png;
    }
}

// The tool speaks English, whatever language the picture is drawn in (the C locale draws Japanese).
TEST(RenderCommand, AFailureIsToldInEnglish) {
    TempDir dir;
    const std::string stage = dir.write("a.ST2", stageFileText(kClosed, "350"));
    for (const char* lang : {"ja", "en"}) {
        SCOPED_TRACE(lang);
        // The folder "missing" is never created, so the picture cannot be opened for writing. That
        // makes it a failure while running, status 1, and not a usage mistake.
        const ToolRun run = runTool({"render", stage, (dir.path() / "missing" / "a.png").string(), "--lang", lang});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
    }
}

// Down from the start the hero falls into a row it cannot leave: two dead ends. Left, the stove.
const std::vector<std::string> kDeadEnds = {"", "#S.@...#", "###.####", "###.####", "#......#"};
// Eleven tiles of run-up push the snowman aside; down is the stove.
const std::vector<std::string> kPush = {"", "#@...........m.#", "#############.##", "#############S##"};

// Returns a value as it stands in the text, so a string keeps its quotes: "moves" gives "\"RD\"".
// The added 4 covers two quotes, the colon and the space, and the opening quote keeps "moves" from
// matching inside "fewest_moves". The value ends at the first comma or brace, so an array would be
// cut short. An absent name gives "missing", which then fails the comparison in a readable way.
std::string field(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) return "missing";
    const std::size_t from = at + name.size() + 4;
    return json.substr(from, json.find_first_of(",}", from) - from);
}

// Right is a run of sixteen tiles into the wall; down, the stove.
const std::vector<std::string> kCrush = {"", "#@...............#", "#S################"};

TEST(StatsCommand, CountsPositionsDeadEndsCrushesAndTheBestGamesWork) {
    TempDir dir;
    const ToolRun run = runTool({"stats", dir.write("dead.ST2", stageFileText(kDeadEnds)),
                                 dir.write("push.ST2", stageFileText(kPush)), dir.write("crush.ST2", stageFileText(kCrush))});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < run.out.size();) {
        const std::size_t end = run.out.find('\n', at);
        // Must be fatal: npos + 1 wraps to 0, so without a closing line break the loop would start
        // again from the beginning and never end.
        ASSERT_NE(end, std::string::npos) << "every object ends its line";
        lines.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    // Each line is compared with the expectation at the same index, so the count has to be right
    // before the loop indexes into expected.
    ASSERT_EQ(lines.size(), 3u);
    // For the first stage 4 * log2(6) is about 10.3, printed as 10. The push stage has 3 positions
    // because the start cell counts twice, before and after the snowman has moved. In the crush
    // stage both moves end the game, by a crash or at the stove, so the start is the only
    // position; the stove is next to it, and with no scored tile the best is the full 1000.
    const std::vector<std::map<std::string, std::string>> expected = {
        // difficulty: 4 * log2(5 + 1) positions; the best game's one decision has no obvious move that
        // loses and no move into a dead end (down can still come back up)
        {{"positions", "5"}, {"dead_ends", "2"}, {"crush_positions", "0"}, {"fewest_moves", "1"},
         {"best_score", "999"}, {"complete", "true"}, {"difficulty", "10"}},
        {{"moves", "\"RD\""}, {"pushes", "1"}, {"throws", "0"}, {"positions", "3"}, {"dead_ends", "0"},
         {"best_score", "987"}},
        {{"positions", "1"}, {"crush_positions", "1"}, {"dead_ends", "0"}, {"best_score", "1000"}}};
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const auto& [name, value] : expected[i]) EXPECT_EQ(field(lines[i], name), value) << i << ' ' << name;
}

// Right takes the bottle, left comes back, down is the stove: 1000 + 200 - 11 in three moves, where one
// move (straight down) makes 999. The pillar in the closed room below stands alone and does nothing.
const std::vector<std::string> kDetour = {"", "#@..b..#", "#.######", "#S######", "########", "#.....#",
                                          "#..#..#", "#.....#"};

// Right and back are 5 tiles each and one more lies above the stove, which makes the 11 in 1189.
// The margin is the gap measured against the best: (1189 - 999) / 1189 is about 0.16, so 16
// percent.
TEST(AuditCommand, MeasuresTheStarsMarginAndNamesTheElementsThatDoNothing) {
    TempDir dir;
    const ToolRun run = runTool({"audit", dir.write("detour.ST2", stageFileText(kDetour))});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [name, value] : std::map<std::string, std::string>{{"complete", "true"},
                                                                        {"best", "1189"},
                                                                        {"best_moves", "3"},
                                                                        {"best_game", "\"RLD\""},
                                                                        {"half_best", "999"},
                                                                        {"margin_percent", "16"},
                                                                        {"elements", "2"}})
        EXPECT_EQ(field(run.out, name), value) << name;
    // The triple reads row, column and tile code: row 6, column 3, and 9 for a pillar. It is
    // searched for in the whole output because field() stops at the first comma.
    EXPECT_NE(run.out.find("\"idle_elements\": [[6, 3, 9]]"), std::string::npos) << run.out;

    // With --quick no elements are examined, so their count is 0, but the best score must come out
    // the same as in the full run.
    const ToolRun quick = runTool({"audit", dir.write("detour.ST2", stageFileText(kDetour)), "--quick"});
    EXPECT_EQ(field(quick.out, "elements"), "0");
    EXPECT_EQ(field(quick.out, "best"), "1189");
}

// The index printed anew keeps what an author wrote (comments, titles, chapter, teaching line) and
// takes every measure from the stage itself; the solutions are its best games.
TEST(ReindexCommand, MeasuresEveryStageAnewAndKeepsTheAuthorsWords) {
    TempDir dir;
    dir.write("01-detour.ST2", stageFileText(kDetour));
    StageIndexEntry e;
    e.file = "01-detour.ST2";
    e.titleJa = "寄り道";
    e.titleEn = "Detour";
    e.board = "0000000000000000";
    // Stale on purpose, like the board key above: if the command copied the old line and did not
    // measure the stage, the 5 would still be there below.
    e.bestScore = e.bestSuccessScore = 5;  // stale
    e.chapterJa = "氷";
    e.chapterEn = "Ice";
    e.noteJa = "一|二";
    e.noteEn = "one|two";
    const std::string index = dir.write("index.tsv", "# the set\r\n" + formatStageIndexLine(e) + "\r\n");
    const ToolRun run = runTool({"reindex", index});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.out.starts_with("# the set\n")) << run.out;
    const auto read = parseStageIndex(run.out);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const StageIndexEntry& now = read->front();
    // Rebuilds the board from the drawing, without going through the tool or the file, to have a
    // key to compare with. Subtracting '0' is right only for digits, so this works because kDetour
    // has no '?' cell.
    BoardArray board{};
    const std::string cells = boardText(kDetour);
    for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell) board[cell / kBoardSize][cell % kBoardSize] = cells[cell] - '0';
    EXPECT_EQ(now.board, boardKey(board));
    EXPECT_EQ(now.bestScore, 1189);
    EXPECT_EQ(now.bestSuccessScore, 1189);
    EXPECT_EQ(now.moves, 3);
    EXPECT_EQ(now.bottles, 1);
    // The six texts are compared as one string in a fixed order, so a text that is lost, changed
    // or swapped with another shows up.
    EXPECT_EQ(now.titleJa + now.titleEn + now.chapterJa + now.chapterEn + now.noteJa + now.noteEn, "寄り道Detour氷Ice一|二one|two");

    // With --solutions the output is one line per stage: file name, moves and score. The moves and
    // the score are the same pair a replay file holds.
    const ToolRun best = runTool({"reindex", index, "--solutions"});
    EXPECT_EQ(best.status, 0) << best.err;
    EXPECT_EQ(best.out, "01-detour.ST2 RLD 1189\n");
}

// The stage has five positions, as the test above counts them. Stopping at two is not an error:
// the status stays 0, and "complete" tells the reader that the numbers are partial.
TEST(StatsCommand, ABoundTooSmallSaysTheCountsAreIncomplete) {
    TempDir dir;
    const ToolRun run = runTool({"stats", dir.write("dead.ST2", stageFileText(kDeadEnds)), "--max-positions", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(field(run.out, "complete"), "false");
    EXPECT_EQ(field(run.out, "positions"), "2");
}

// A directory iterator gives files in no set order, so the list is sorted to make two folders
// comparable. The name is joined to the content with a colon, which means that equal lists have
// equal names as well as equal bytes.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(dir)) texts.push_back(entry.path().filename().string() + ":" + readFile(entry.path().string()));
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(GenerateCommand, TheSameSeedGivesTheSameStagesAndEachLiesInTheBand) {
    TempDir dir;
    const std::vector<std::string> args = {"generate", "--seed", "3", "--count", "2", "--size", "8x6", "--bottles", "1",
                                           "--dead-ends", "0", "--fewest", "2-9", "--climb", "20", "--tries", "200"};
    // The two runs differ only in their output folder, so any difference between the results would
    // come from something other than the seed and the options.
    std::vector<std::string> first = args, second = args;
    first.insert(first.end(), {"--out", (dir.path() / "a").string()});
    second.insert(second.end(), {"--out", (dir.path() / "b").string()});
    const ToolRun a = runTool(first), b = runTool(second);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto made = filesIn(dir.path() / "a");
    ASSERT_EQ(made.size(), 2u) << a.err;
    EXPECT_EQ(made, filesIn(dir.path() / "b"));
    for (const auto& entry : fs::directory_iterator(dir.path() / "a")) {
        // The limits are measured again by the stats command on the written file, and not taken
        // from what generate says about its own work.
        const ToolRun stats = runTool({"stats", entry.path().string()});
        EXPECT_EQ(field(stats.out, "dead_ends"), "0");
        EXPECT_EQ(field(stats.out, "solvable"), "true");
        // If the field were absent, std::stoi would throw on "missing", which GoogleTest reports
        // as a failure of this test.
        const int fewest = std::stoi(field(stats.out, "fewest_moves"));
        EXPECT_GE(fewest, 2);
        EXPECT_LE(fewest, 9);
        const std::string text = readFile(entry.path().string());
        // 22 * 22 = 484 cells plus the carriage return and line feed make 486, which leaves no
        // room for a score.
        EXPECT_EQ(text.size(), 486u);  // never finished: no score
    }
}

TEST(GenerateCommand, FillsOnlyTheSketchCellsThatAreNotDigits) {
    TempDir dir;
    const std::vector<std::string> sketch = {"", "#@????????S#", "#????????###", "#??????????#"};
    const std::string path = dir.write("sketch.ST2", stageFileText(sketch));
    const ToolRun run = runTool({"generate", "--seed", "5", "--from", path, "--out", (dir.path() / "out").string(),
                                 "--count", "1", "--tries", "50"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto made = filesIn(dir.path() / "out");
    ASSERT_EQ(made.size(), 1u) << run.err;
    // Takes what follows the colon added by filesIn and keeps the 484 cells, dropping the line
    // end. In the text of the sketch the '?' cells are not digits, which is how the loop below
    // tells a free cell from a fixed one.
    const std::string board = made[0].substr(made[0].find(':') + 1, 484), before = boardText(sketch);
    // The fixed cells include the pillars that boardText puts around the drawing, so nothing
    // outside the sketch may change either. No bottles, snowmen or springs were asked for, so a
    // free cell can become only floor (3) or pillar (9).
    for (std::size_t i = 0; i < 484; ++i)
        if (before[i] >= '0' && before[i] <= '9')
            EXPECT_EQ(board[i], before[i]) << i;
        else
            EXPECT_TRUE(board[i] == '3' || board[i] == '9') << i;
}

// The named bands make the game's own stage: the library's board, its hash, the kept file's name.
TEST(GenerateCommand, NamedBandPrintsAndWritesTheGamesStage) {
    TempDir dir;
    // The library is called directly with the seed, difficulty and size that the command line
    // names below, which makes its stage the reference for both the printed and the written form.
    const RandomStageRequest request{12345, Difficulty::Medium, StageSize::Small};
    const auto stage = generateRandomStage(request);
    ASSERT_TRUE(stage.has_value());
    const std::string line = randomStageFileContent(stage->board).substr(0, 484);
    // Sixteen hexadecimal digits and the terminating zero. The format pads with zeros on the left,
    // so a hash with a small value keeps its full width, and the cast makes the argument fit %llx
    // whatever integer type the hash has.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(boardHash(stage->board)));

    const ToolRun printed = runTool({"generate", "--difficulty", "medium", "--size", "small", "--seed", "12345"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(field(printed.out, "board_hash"), "\"" + std::string(hash) + "\"");
    EXPECT_EQ(field(printed.out, "best_score"), std::to_string(stage->bestScore));
    // The line breaks on both sides make sure that the board stands on a line of its own after the
    // JSON, with nothing added before or behind it.
    EXPECT_NE(printed.out.find("\n" + line + "\n"), std::string::npos) << printed.out;

    // The same request with its options in another order and a folder to write to. The file name
    // is built from difficulty, size and seed, and its content is the board line and a line end,
    // with no score.
    const ToolRun written = runTool({"generate", "--seed", "12345", "--size", "small", "--difficulty", "medium", "--out",
                                     (dir.path() / "kept").string()});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(readFile((dir.path() / "kept" / "random-medium-small-12345.ST2").string()), line + "\r\n");
}

}  // namespace
}  // namespace slidora::testing
