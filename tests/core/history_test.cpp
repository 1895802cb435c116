#include <gtest/gtest.h>

#include <sys/stat.h>

#include "stage/best_score.h"
#include "core/headless.h"
#include "core/history.h"
#include "stage/replay.h"
#include "tests/files/in_child.h"
#include "tests/core/board_fixture.h"

namespace slidora::testing {
namespace {

// A game on a pictured stage, its slides made through a PlayHistory; a better score is kept with
// its route after the slide, as the play session keeps it.
struct HistoryGame {
    explicit HistoryGame(const std::vector<std::string>& rows, const std::string& score = "") {
        path = dir.write("stage.ST2", stageFileText(rows, score));
        std::string error;
        if (!game.LoadStage(path, &error)) throw std::runtime_error(error);
        game.StartPlay();
    }
    void play(const std::string& letters) {
        for (char c : letters) {
            history.play(game, *directionOfLetter(c));
            if (const std::optional<BestScoreWrite> write = bestScoreWriteOf(game, history.route(), hinted)) {
                kept = files.keep(*write);
                if (!kept.message.empty()) errors.push_back(kept.message);
            }
        }
    }
    const GameState& s() const { return game.state(); }

    TempDir dir;
    std::string path;
    Game game;
    bool hinted = false;  // the player asked for a hint in this game, as the session notes it
    PlayHistory history;
    std::vector<std::string> errors;
    BestScoreFiles files;
    BestScoreKept kept;  // the last write's report
};

struct UndoCase {
    const char* name;
    std::vector<std::string> rows;
    std::string before;  // slides made first
    char slide;          // the slide taken back
};

// Every kind of slide the rules know, each taken back to the exact position before it.
const UndoCase kUndoCases[] = {
    {"push", {"", "#@..........m..#"}, "", 'R'},
    {"crush", {"", "#@...............#", "#.################"}, "", 'R'},
    {"bottle", {"", "#@.b..#"}, "", 'R'},
    {"kerosene", {"", "#.@k..#", "##.####", "##s####"}, "", 'R'},
    {"spring flight", {"", "#@.j.#", "#x...#"}, "", 'R'},
    {"second slide", {"", "#@.b..#", "#....b#"}, "R", 'D'},
    {"remark at the unlit stove", {"", "#@.s#", "#...#"}, "", 'R'},
};

TEST(Undo, ReturnsTheExactPositionBeforeTheSlideAndRedoPlaysItAgain) {
    for (const UndoCase& c : kUndoCases) {
        SCOPED_TRACE(c.name);
        HistoryGame g(c.rows, "5000");  // no settlement is a new best here
        g.play(c.before);
        const GameState before = g.s();
        g.play(std::string(1, c.slide));
        const GameState after = g.s();
        ASSERT_NE(after, before);
        ASSERT_TRUE(g.history.canUndo(g.game));
        ASSERT_TRUE(g.history.undo(g.game));
        EXPECT_EQ(g.s(), before);
        EXPECT_TRUE(g.game.inPlay());
        EXPECT_EQ(g.history.route(), c.before);

        ASSERT_TRUE(g.history.canRedo(g.game));
        ASSERT_TRUE(g.history.redo(g.game));
        EXPECT_EQ(g.s(), after);
        EXPECT_FALSE(g.history.canRedo(g.game));
    }
}

TEST(Undo, TakesBackEverySlideOfTheGameAndKeepsThePause) {
    HistoryGame g({"", "#@.b.#", "#....#", "#b...#"});
    const GameState start = g.s();
    g.play("RDLUR");
    g.game.Pause();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(g.history.undo(g.game)) << i;
    EXPECT_FALSE(g.history.canUndo(g.game));
    EXPECT_FALSE(g.history.undo(g.game));
    GameState expected = start;
    expected.Paused = 1;
    EXPECT_EQ(g.s(), expected);
}

TEST(Undo, TheScoreCountsTheFinalRouteOnly) {
    // Right and back costs 4 tiles; undone, the clear scores as if it never happened.
    HistoryGame g({"", "#@..#", "###.#", "###S#"});
    g.play("RL");
    EXPECT_EQ(g.s().TotalTiles, 4);
    g.history.undo(g.game);
    g.history.undo(g.game);
    g.play("RLRLR");
    for (int i = 0; i < 4; ++i) g.history.undo(g.game);
    EXPECT_EQ(g.s().TotalTiles, 2);  // after "R"
    g.play("L");
    g.play("R");
    ASSERT_EQ(g.s().TotalTiles, 6);
}

TEST(Undo, ANewSlideForgetsWhatCouldBeRedone) {
    HistoryGame g({"", "#@..#", "#...#"});
    g.play("RD");
    g.history.undo(g.game);
    EXPECT_TRUE(g.history.canRedo(g.game));
    g.play("L");
    EXPECT_FALSE(g.history.canRedo(g.game));
    EXPECT_EQ(g.history.route(), "RL");
}

// A held key slides the hero into the wall it rests at again and again: none of that is a step.
TEST(Undo, ASlideThatMovesNothingIsNoStepAndForgetsNothing) {
    HistoryGame g({"", "#@..#", "#...#"});
    const GameState start = g.s();
    g.play("RRR");
    EXPECT_EQ(g.history.route(), "R");
    ASSERT_TRUE(g.history.undo(g.game));
    EXPECT_EQ(g.s(), start);
    EXPECT_FALSE(g.history.canUndo(g.game));
    g.play("LU");  // into the walls at the start
    EXPECT_TRUE(g.history.canRedo(g.game));
    EXPECT_EQ(g.history.route(), "");
}

TEST(Undo, AfterACrushTheGameResumesAndTheSettledBestStays) {
    HistoryGame g({"", "#@...............#", "#b################"}, "-100");
    g.play("DUR");  // a bottle, back up, then a crush after 15 tiles: 200 - 17 = 183 > -100
    ASSERT_TRUE(g.game.ended());
    ASSERT_EQ(g.game.settlement().score, 183);
    ASSERT_TRUE(g.kept.written);
    EXPECT_EQ(readFile(g.path), boardText({"", "#@...............#", "#b################"}) + "183\r\n");
    ASSERT_TRUE(g.history.undo(g.game));
    EXPECT_TRUE(g.game.inPlay());
    EXPECT_EQ(g.s().Crushed, 0);
    EXPECT_EQ(g.s().BestScore, 183);  // the file holds it: the best-score box says so
    EXPECT_FALSE(g.game.settlement().done);
}

TEST(Undo, NotAfterTheGoal) {
    HistoryGame g({"", "#@..#", "###.#", "###S#"});
    g.play("RD");
    ASSERT_EQ(g.s().GoalReached, 1);
    EXPECT_FALSE(g.history.canUndo(g.game));
    EXPECT_FALSE(g.history.undo(g.game));
    EXPECT_EQ(g.s().GoalReached, 1);
}

TEST(Replay, ANewBestKeepsItsRouteBesideTheStageAndProvesIt) {
    HistoryGame g({"", "#@.b#", "##..#", "###S#"}, "-1");
    g.play("RLRR");  // a detour, taken back (the last slide, into the wall, is none)
    for (int i = 0; i < 2; ++i) g.history.undo(g.game);
    g.play("D");
    ASSERT_EQ(g.s().GoalReached, 1);
    const std::int32_t score = g.game.settlement().score;
    EXPECT_EQ(readFile(replayPathOf(g.path)), "RD " + std::to_string(score) + "\r\n");
    EXPECT_TRUE(g.errors.empty());
    const ReplayCheck check = checkReplay(g.path, replayPathOf(g.path));
    EXPECT_TRUE(check.ok) << check.message;
}

TEST(Replay, NoBetterScoreNoReplay) {
    HistoryGame g({"", "#@..#", "###.#", "###S#"}, "5000");
    g.play("RD");
    ASSERT_EQ(g.s().GoalReached, 1);
    EXPECT_FALSE(std::filesystem::exists(replayPathOf(g.path)));
}

TEST(Replay, AReplayOfALowerScoreIsReplacedAndAFileNotOursIsLeftAloneAndToldOnce) {
    const std::vector<std::string> rows = {"", "#@..#", "###.#", "###S#"};
    {
        HistoryGame g(rows, "-1");
        g.dir.write("stage.ST2.replay", "D 5\r\n");
        g.play("RD");
        EXPECT_EQ(readFile(replayPathOf(g.path)), "RD 997\r\n");
    }
    HistoryGame g(rows, "-1");
    const std::string notOurs = "my notes about this stage\n";
    g.dir.write("stage.ST2.replay", notOurs);
    g.play("RD");
    EXPECT_EQ(readFile(replayPathOf(g.path)), notOurs);
    ASSERT_EQ(g.errors.size(), 1u);
    EXPECT_NE(g.errors[0].find("stage.ST2.replay"), std::string::npos);
    // The next new best on the same file is not told again.
    std::string error;
    g.dir.write("stage.ST2", stageFileText(rows, "-1"));
    ASSERT_TRUE(g.game.LoadStage(g.path, &error));
    g.game.StartPlay();
    g.history.clear();
    g.play("RD");
    EXPECT_EQ(g.errors.size(), 1u);
    // A folder in its place is left alone as well.
    HistoryGame h(rows, "-1");
    std::filesystem::create_directory(h.dir.path() / "stage.ST2.replay");
    h.play("RD");
    EXPECT_EQ(h.errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(replayPathOf(h.path)));
}

// A replay name that links elsewhere (another stage's replay) is never written through: the other
// file keeps its route, the link stays, and the player is told.
TEST(Replay, ALinkInItsPlaceIsNotWrittenThrough) {
    const std::vector<std::string> rows = {"", "#@..#", "###.#", "###S#"};
    HistoryGame g(rows, "-1");
    const std::string other = g.dir.write("other.ST2.replay", "D 5\r\n");
    std::filesystem::create_symlink(other, replayPathOf(g.path));
    g.play("RD");
    ASSERT_EQ(g.s().GoalReached, 1);
    EXPECT_EQ(readFile(other), "D 5\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(replayPathOf(g.path)));
    ASSERT_EQ(g.errors.size(), 1u);
    EXPECT_NE(g.errors[0].find("stage.ST2.replay"), std::string::npos) << g.errors[0];
}

// A helped best is marked so; a later game without help at the same score takes its place, a
// helped one at the same score does not, and a replay written before hints were told reads hint-free.
TEST(Replay, AHintedBestIsMarkedAndAHintFreeGameAtTheSameScoreReplacesIt) {
    const std::vector<std::string> rows = {"", "#@..#", "###.#", "###S#"};
    HistoryGame g(rows, "-1");
    g.hinted = true;
    g.play("RD");
    EXPECT_EQ(readFile(replayPathOf(g.path)), "RD 997 hint\r\n");
    EXPECT_TRUE(checkReplay(g.path, replayPathOf(g.path)).ok);

    auto again = [&g](bool hint) {
        std::string error;
        ASSERT_TRUE(g.game.LoadStage(g.path, &error)) << error;
        g.game.StartPlay();
        g.history.clear();
        g.hinted = hint;
        g.play("RD");
    };
    again(true);
    EXPECT_EQ(readFile(replayPathOf(g.path)), "RD 997 hint\r\n");
    again(false);
    EXPECT_EQ(readFile(replayPathOf(g.path)), "RD 997\r\n");
    again(true);
    EXPECT_EQ(readFile(replayPathOf(g.path)), "RD 997\r\n") << "a helped game never replaces one without help";
    EXPECT_TRUE(g.errors.empty());

    const struct {
        const char* line;
        std::optional<bool> hinted;  // nullopt: not a replay
    } lines[] = {{"RD 997\r\n", false}, {"RD 997 hint\r\n", true}, {"RD -15 hint", true},
                 {"RD 997 hint hint\r\n", std::nullopt}, {"RD 997hint\r\n", std::nullopt},
                 {"RD hint\r\n", std::nullopt}};
    for (const auto& l : lines) {
        const auto replay = parseReplay(l.line);
        EXPECT_EQ(replay ? std::optional(replay->hinted) : std::nullopt, l.hinted) << l.line;
        if (replay) {
            const std::string line = l.line;
            EXPECT_EQ(formatReplay(*replay), line.ends_with("\r\n") ? line : line + "\r\n");
        }
    }
}

#if !defined(__EMSCRIPTEN__)  // a full disk is a forked child's file size limit: the browser's build cannot fork
TEST(Replay, AFailedWriteLeavesTheOldReplayWholeAndSaysWhy) {
    const std::vector<std::string> rows = {"", "#@..#", "###.#", "###S#"};
    HistoryGame g(rows, "-100000");
    const std::string old = "D -200000\r\n";
    g.dir.write("stage.ST2.replay", old);
    // A long route, back and forth: the stage file fits under the size limit of a nearly full
    // disk, the replay does not.
    const std::string answer = inChild({.fileSizeLimit = 550}, [&] {
        Game game;
        std::string error;
        if (!game.LoadStage(g.path, &error)) return error;
        game.StartPlay();
        PlayHistory history;
        for (int i = 0; i < 300; ++i) {
            history.play(game, dirRight);
            history.play(game, dirLeft);
        }
        history.play(game, dirRight);
        history.play(game, dirDown);
        const std::optional<BestScoreWrite> write = bestScoreWriteOf(game, history.route());
        if (!write) return std::string("no better score");
        const BestScoreKept kept = BestScoreFiles().keep(*write);
        if (!kept.written) return std::string("the stage file was not written");
        return kept.message;
    });
    EXPECT_NE(answer.find("stage.ST2.replay に書き込めません"), std::string::npos) << answer;
    EXPECT_EQ(readFile(replayPathOf(g.path)), old);
}
#endif

TEST(Replay, ATamperedReplayIsRefused) {
    const std::vector<std::string> rows = {"", "#@.b#", "##..#", "###S#"};
    TempDir dir;
    const std::string stage = dir.write("stage.ST2", stageFileText(rows, "1197"));
    struct Case {
        const char* replay;
        bool ok;
        const char* says;
    };
    const Case cases[] = {
        {"RD 1197\r\n", true, "scoring 1197"},
        {"RD 1198\r\n", false, "not the replay's 1198"},
        {"RLRD 1197\r\n", false, "not the replay's"},     // another route, another score
        {"RDL 1197\r\n", false, "ends after move 2 of 3"},  // moves after the end
        {"R 1197\r\n", false, "do not end the game"},
        {"RX 1197\r\n", false, "2 手目の「X」は U, D, L, R のどれでもありません"},
        {"RD 01197\r\n", false, "スコア「01197」はゲームが書く形の数ではありません"},
        {"RD\r\n", false, "空白がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        const ReplayCheck check = checkReplay(stage, dir.write("stage.ST2.replay", c.replay));
        EXPECT_EQ(check.ok, c.ok);
        EXPECT_NE(check.message.find(c.says), std::string::npos) << check.message;
    }
    // A replay of a score that is not the stage's best proves nothing.
    const std::string lower = dir.write("low.ST2", stageFileText(rows, "1200"));
    const ReplayCheck check = checkReplay(lower, dir.write("low.ST2.replay", "RD 1197\r\n"));
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.message.find("best score is 1200"), std::string::npos) << check.message;
}

}  // namespace
}  // namespace slidora::testing
