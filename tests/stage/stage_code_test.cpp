#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
namespace fs = std::filesystem;
#include <sstream>

#include "stage/play_moves.h"
#include "stage/stage_code.h"
#include "tests/core/board_fixture.h"

namespace slidora::testing {
namespace {

StageData stageOf(const std::vector<std::string>& rows) {
    std::string error;
    const auto stage = parseStage(stageFileText(rows, "1234"), &error);
    if (!stage) throw std::runtime_error(error);
    return *stage;
}

SharedStage decoded(const std::string& code) {
    std::string error;
    const auto shared = decodeStageCode(code, &error);
    if (!shared) throw std::runtime_error("refused " + code + ": " + error);
    return *shared;
}

StageCodeProblem problemOf(const std::string& code) {
    std::string error;
    StageCodeProblem problem = StageCodeProblem::None;
    EXPECT_FALSE(decodeStageCode(code, &error, &problem)) << code;
    EXPECT_FALSE(error.empty()) << code;
    return problem;
}

// Right: the kerosene; down: onto the stove, the goal.
const std::vector<std::string> kGoalStage = {"", "#@k.#", "###.#", "###s#", "###.#", "###b#", "###.#"};

// Shipped stages with their best games (solutions.txt): each comes back whole, short, and its route
// makes the same score when the rules play it from the decoded board.
TEST(StageCode, EveryShippedStageAndItsBestGameComeBack) {
    std::ifstream solutions(SLIDORA_STAGES_DIR "/solutions.txt");
    ASSERT_TRUE(solutions);
    int stages = 0;
    std::string line;
    while (std::getline(solutions, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, moves;
        std::int32_t score = 0;
        ASSERT_TRUE(fields >> file >> moves >> score) << line;
        std::string error;
        const auto stage = readStageFile(SLIDORA_STAGES_DIR "/" + file, &error);
        ASSERT_TRUE(stage) << error;

        const std::string bare = encodeStageCode(*stage);
        EXPECT_LT(bare.size(), 150u) << file;
        EXPECT_EQ(decoded(bare).stage.cells, stage->cells) << file;
        EXPECT_EQ(decoded(bare).route, "") << file;
        EXPECT_EQ(decoded(bare).stage.bestScore, -1) << "the best score is the receiver's own";

        const SharedStage withRoute = decoded(encodeStageCode(*stage, moves));
        EXPECT_EQ(withRoute.stage.cells, stage->cells) << file;
        EXPECT_EQ(withRoute.route, moves) << file;
        EXPECT_EQ(playMovesOn(withRoute.stage, withRoute.route).score, score) << file;
        ++stages;
    }
    EXPECT_GE(stages, 30);
}

// Any board at all, open border and every tile included, with routes of any length: a fixed-seed
// generator of its own so every run tries the same boards.
TEST(StageCode, RandomBoardsAndRoutesComeBack) {
    std::uint64_t seed = 20261219;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(seed >> 33) % below;
    };
    for (int round = 0; round < 300; ++round) {
        StageData stage = stageOf(kGoalStage);
        const bool ringed = round % 3 != 0;
        // Sparse boards like real stages, and some of pure noise.
        const std::uint32_t noise = round % 5 == 0 ? 100 : 10;
        for (int row = 0; row < kBoardSize; ++row)
            for (int column = 0; column < kBoardSize; ++column) {
                const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
                std::int32_t tile = next(100) < noise ? static_cast<std::int32_t>(next(10)) : (next(2) ? tcFloor : tcPillar);
                if (border && ringed) tile = tcPillar;
                stage.cells[row][column] = tile;
            }
        stage.cells[5][5] = tcStart;
        stage.cells[6][6] = tcStove;
        std::string route;
        const std::uint32_t length = round % 4 == 0 ? 0 : next(round % 7 == 0 ? 3000 : 60);
        for (std::uint32_t i = 0; i < length; ++i) route += "UDLR"[next(4)];

        const SharedStage back = decoded(encodeStageCode(stage, route));
        ASSERT_EQ(back.stage.cells, stage.cells) << "round " << round;
        ASSERT_EQ(back.route, route) << "round " << round;
    }
}

// The longest route a reader takes is written; a longer one is left out rather than refused later.
TEST(StageCode, ARouteBeyondTheReadersBoundIsLeftOut) {
    const StageData stage = stageOf(kGoalStage);
    EXPECT_EQ(decoded(encodeStageCode(stage, std::string(100000, 'R'))).route, std::string(100000, 'R'));
    EXPECT_EQ(decoded(encodeStageCode(stage, std::string(100001, 'R'))).route, "");
    EXPECT_EQ(decoded(encodeStageCode(stage, "R D-l?U")).route, "RDU") << "only the move letters";
}

// A cell that is not a digit plays as floor, and that is what the code holds.
TEST(StageCode, CellsThatAreNoDigitsTravelAsTheFloorTheyPlayAs) {
    StageData stage = stageOf({"", "#@?s#"});
    ASSERT_EQ(stage.cells[1][2], -1);
    EXPECT_EQ(decoded(encodeStageCode(stage)).stage.cells[1][2], tcFloor);
}

TEST(StageCode, WhatChatAndMailDoToACodeIsIgnored) {
    const std::string code = encodeStageCode(stageOf(kGoalStage), "RD");
    std::string lower;
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string broken;  // a line break every 20 letters, spaces and dashes between groups
    for (std::size_t i = 0; i < code.size(); ++i) broken += code.substr(i, 1) + (i % 20 == 19 ? "\r\n" : i % 5 == 4 ? " - " : "");
    std::string lookalikes = code;  // O for 0, I and L for 1
    for (std::size_t i = 4; i < lookalikes.size(); ++i)
        if (lookalikes[i] == '0') lookalikes[i] = 'O';
        else if (lookalikes[i] == '1') lookalikes[i] = i % 2 ? 'I' : 'l';
    for (const std::string& variant : {lower, broken, lookalikes, "  " + code + "\n", "https://example.org/slidora/#stage=" + code,
                                       "Try this one: " + code + "!", "`" + code + "`", "(" + code + ").", "\"" + lower + "\"",
                                       "ISL1-A is no code, this is: " + code})
        EXPECT_EQ(decoded(variant).route, "RD") << variant;
}

TEST(StageCode, EveryChangedLetterIsRefusedAsDamage) {
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (const std::string& route : {std::string(), std::string("RDLURDR")}) {
        const std::string code = encodeStageCode(stageOf(kGoalStage), route);
        ASSERT_EQ(code.substr(0, 4), "SL1-");
        for (std::size_t at = 4; at < code.size(); ++at)
            for (char replacement : alphabet) {
                if (replacement == code[at]) continue;
                std::string changed = code;
                changed[at] = replacement;
                EXPECT_EQ(problemOf(changed), StageCodeProblem::Damaged) << changed;
            }
        // Letters no code holds, and two letters swapped.
        for (const char* odd : {"U", "+", "/", "=", "_"})
            EXPECT_EQ(problemOf(code.substr(0, 10) + odd + code.substr(11)), StageCodeProblem::Damaged) << odd;
        std::string swapped = code;
        std::swap(swapped[8], swapped[9]);
        ASSERT_NE(swapped, code);
        EXPECT_EQ(problemOf(swapped), StageCodeProblem::Damaged);
        EXPECT_EQ(problemOf(code + "0"), StageCodeProblem::Damaged) << "a letter too many";
    }
}

TEST(StageCode, ACodeCutShortIsRefusedAsTruncated) {
    const std::string code = encodeStageCode(stageOf(kGoalStage), "RDLURDR");
    for (std::size_t length = 3; length < code.size(); ++length) {
        if (code[length - 1] == '-') continue;  // the same letters as one shorter
        EXPECT_EQ(problemOf(code.substr(0, length)), StageCodeProblem::Truncated) << code.substr(0, length);
    }
}

TEST(StageCode, WhatIsNoCodeOrAnotherFormIsToldApart) {
    const std::string code = encodeStageCode(stageOf(kGoalStage));
    const struct {
        std::string text;
        StageCodeProblem problem;
    } cases[] = {
        {"", StageCodeProblem::NotACode},
        {"hello there", StageCodeProblem::NotACode},
        {"99999999999", StageCodeProblem::NotACode},
        {"SL", StageCodeProblem::NotACode},
        {code + std::string(std::size_t{1} << 20, ' '), StageCodeProblem::NotACode},  // no code is that long
        {"SL2-" + code.substr(4), StageCodeProblem::UnknownVersion},
        {"SLZ" + code.substr(4), StageCodeProblem::UnknownVersion},
    };
    for (const auto& c : cases) EXPECT_EQ(problemOf(c.text), c.problem) << c.text;
}

// A board no game starts on is refused even when its code is sound.
TEST(StageCode, BoardsWithoutStartOrStoveAreRefused) {
    for (const std::vector<std::string>& rows : {std::vector<std::string>{"", "#..s#"}, std::vector<std::string>{"", "#@..#"}}) {
        const std::string code = encodeStageCode(stageOf(rows));
        EXPECT_EQ(problemOf(code), StageCodeProblem::BoardInvalid) << code;
    }
}

TEST(StageCode, TheKeptNameFollowsTheBoardAlone) {
    const StageData stage = stageOf(kGoalStage);
    StageData scored = stage;
    scored.bestScore = 5;
    StageData other = stage;
    other.cells[10][10] = tcBottle;
    EXPECT_EQ(keptStageFileName(stage), keptStageFileName(scored));
    EXPECT_EQ(keptStageFileName(stage), keptStageFileName(decoded(encodeStageCode(stage, "RD")).stage));
    EXPECT_NE(keptStageFileName(stage), keptStageFileName(other));
    EXPECT_EQ(keptStageFileName(stage).size(), std::string("code-12345678.ST2").size());
}

// Keeping never writes over a file: the same board found again is the one kept before, another
// board under the name keeps it, and a folder that is not there is told.
TEST(StageCode, KeepingFindsAFreeNameAndWritesOverNothing) {
    TempDir dir;
    const StageData stage = stageOf(kGoalStage);
    const std::string folder = dir.path().string();
    const std::string name = keptStageFileName(stage);

    const KeptStage first = keepCodedStage(folder, stage);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_FALSE(first.keptBefore);
    EXPECT_EQ(first.path, folder + "/" + name);
    EXPECT_EQ(readFile(first.path), boardText(kGoalStage) + "\r\n") << "no best score: it is the keeper's to make";

    const KeptStage again = keepCodedStage(folder, stage);
    EXPECT_TRUE(again.ok && again.keptBefore);
    EXPECT_EQ(again.path, first.path);

    const std::string stranger = "not a stage of ours";
    dir.write(name, stranger);
    const KeptStage beside = keepCodedStage(folder, stage);
    ASSERT_TRUE(beside.ok) << beside.message;
    EXPECT_EQ(beside.path, folder + "/" + name.substr(0, name.size() - 4) + "-2.ST2");
    EXPECT_EQ(readFile(folder + "/" + name), stranger);
    EXPECT_EQ(readFile(beside.path), boardText(kGoalStage) + "\r\n");

    // A link to the same board under the name is passed over, never taken for the kept stage.
    fs::remove(beside.path);
    fs::remove(folder + "/" + name);
    dir.write("elsewhere.ST2", boardText(kGoalStage) + "\r\n");
    fs::create_symlink(folder + "/elsewhere.ST2", folder + "/" + name);
    const KeptStage pastLink = keepCodedStage(folder, stage);
    ASSERT_TRUE(pastLink.ok) << pastLink.message;
    EXPECT_FALSE(pastLink.keptBefore);
    EXPECT_EQ(pastLink.path, beside.path);
    EXPECT_TRUE(fs::is_symlink(folder + "/" + name));

    const KeptStage nowhere = keepCodedStage(folder + "/missing", stage);
    EXPECT_FALSE(nowhere.ok);
    EXPECT_FALSE(nowhere.message.empty());
}

}  // namespace
}  // namespace slidora::testing
