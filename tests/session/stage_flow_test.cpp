// From one stage to the next, a retry taken back, and a game kept when the program ended: the
// session as a front end drives it, on the driven clock.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "session/kept_game.h"
#include "stage/replay.h"
#include "view/play_notes.h"
#include "stage/stage_index.h"
#include "tests/session/session_fixture.h"

using namespace slidora;
using namespace slidora::test;

namespace {

// The list's order as the front end gives it: the folder's stages, in the order the test names them.
class ListedStages : public StageOrder {
public:
    std::vector<std::string> stagesBeside(const std::string&) override { return stages; }
    StageIntro introOf(const std::string& path) override {
        StageIntro intro;
        intro.title = titles[path];
        if (const auto best = bests.find(path); best != bests.end()) intro.provenBest = best->second;
        intro.startNotes.lines = {"intro of " + std::filesystem::path(path).filename().string()};
        return intro;
    }
    std::vector<std::string> stages;
    std::map<std::string, std::string> titles;
    std::map<std::string, std::int32_t> bests;  // the best possible of each stage, where known
};

class StageFlowTest : public SessionTest {
protected:
    StageFlowTest() {
        session.followStageOrder(&order);
        session.onSetEnded = [this] { ++setEnded; };
    }
    // Three stages, cleared by R then D; the second is listed under another spelling of its path.
    void threeStages() {
        for (const char* name : {"a.ST2", "b.ST2", "c.ST2"}) order.stages.push_back(dir.write(name, helpStage()));
        order.stages[1] = (dir.path() / "." / "b.ST2").string();
    }
    void clear() {
        slide(dirRight);
        slide(dirDown);
        ASSERT_EQ(session.state().GoalReached, 1);
        ASSERT_EQ(session.phase(), PlayPhase::Ended);
    }
    ListedStages order;
    int setEnded = 0;
};

TEST_F(StageFlowTest, NextStageFollowsTheListsOrderToTheEndOfTheSet) {
    threeStages();
    path = order.stages[0];
    std::string error;
    ASSERT_TRUE(session.startStage(path, std::nullopt, &error)) << error;
    untilStill();
    EXPECT_EQ(session.stageNumber(), 1);
    EXPECT_FALSE(session.lastOfSet());
    // Only a game's end offers it.
    EXPECT_FALSE(session.can(PlayCommand::NextStage));
    clear();
    EXPECT_TRUE(session.can(PlayCommand::NextStage));
    session.nextStage();
    EXPECT_EQ(session.stagePath(), order.stages[1]);
    EXPECT_EQ(session.stageNumber(), 2);
    EXPECT_EQ(session.phase(), PlayPhase::StartFrame);
    untilStill();
    // The next stage's own intro is said, as the list would start it.
    EXPECT_EQ(session.notes().lines, std::vector<std::string>{"intro of b.ST2"});
    // A crush ends a game too: Next Stage goes on from there.
    slide(dirDown);
    ASSERT_EQ(session.state().Crushed, 1);
    untilStill();
    ASSERT_EQ(session.phase(), PlayPhase::Ended);
    session.nextStage();
    EXPECT_EQ(session.stageNumber(), 3);
    EXPECT_TRUE(session.lastOfSet());
    untilStill();
    clear();
    EXPECT_EQ(setEnded, 0);
    session.nextStage();
    EXPECT_EQ(setEnded, 0);  // the last stage cleared: the ending first
    EXPECT_TRUE(session.endingShown());
    session.nextStage();
    EXPECT_EQ(setEnded, 1);  // the set is played through: the stage list opens
    EXPECT_EQ(session.stageNumber(), 3);
    EXPECT_EQ(session.phase(), PlayPhase::Ended);
}

TEST_F(StageFlowTest, NextStagePassesOverAStageThatDoesNotReadAndEndsOutsideTheList) {
    threeStages();
    std::filesystem::remove(order.stages[1]);
    std::string error;
    ASSERT_TRUE(session.startStage(order.stages[0], std::nullopt, &error)) << error;
    untilStill();
    clear();
    session.nextStage();
    EXPECT_EQ(session.stagePath(), order.stages[2]);
    EXPECT_TRUE(messages.empty());
    // A stage the list does not hold has no next one.
    untilStill();
    start(helpStage(), "elsewhere.ST2");
    EXPECT_EQ(session.stageNumber(), 0);
    clear();
    session.nextStage();
    EXPECT_EQ(setEnded, 1);
}

TEST_F(StageFlowTest, UndoRightAfterARetryGivesTheGameLeftBack) {
    start(helpStage());
    slide(dirRight);
    const GameState left = session.state();
    const int givenBack = screens.givenBack;
    session.retry();
    EXPECT_EQ(session.route(), "");
    // In the start frame already, and in the new game's first wait.
    EXPECT_TRUE(session.can(PlayCommand::Undo));
    untilStill();
    EXPECT_TRUE(session.can(PlayCommand::Undo));
    session.undo();
    EXPECT_EQ(session.route(), "R");
    EXPECT_EQ(session.state(), left);
    EXPECT_EQ(session.phase(), PlayPhase::Waiting);
    EXPECT_EQ(screens.givenBack, givenBack + 1);  // the screen it stood on
    // Its own undo goes on as before.
    session.undo();
    EXPECT_EQ(session.route(), "");
    EXPECT_FALSE(session.can(PlayCommand::Undo));

    // A finished game comes back finished; once the new game moves, the old one is gone.
    slide(dirRight);
    slide(dirDown);
    ASSERT_EQ(session.phase(), PlayPhase::Ended);
    session.retry();
    untilStill();
    session.undo();
    EXPECT_EQ(session.phase(), PlayPhase::Ended);
    EXPECT_EQ(session.state().GoalReached, 1);
    session.retry();
    untilStill();
    slide(dirRight);
    session.undo();
    EXPECT_EQ(session.route(), "");
    EXPECT_FALSE(session.can(PlayCommand::Undo));
}

// The window keeps the session's route when the program ends; the next start plays it on.
KeptGame keep(const PlaySession& session) {
    return {session.stagePath(), boardKey(session.state().StageBoard), session.route()};
}

TEST_F(StageFlowTest, AGameKeptWhenTheProgramIsKilledPlaysOnWhereItStood) {
    const std::string kept = keptGamePathBeside((dir.path() / "slidora.ini").string());
    start(helpStage());
    EXPECT_FALSE(session.gameToKeep());  // nothing moved yet
    slide(dirRight);
    ASSERT_TRUE(session.gameToKeep());
    const GameState stood = session.state();

#if defined(__EMSCRIPTEN__)
    // The browser's build cannot fork: kept as the page keeps it, then read back as a new start.
    std::string keptError;
    ASSERT_TRUE(writeKeptGame(kept, keep(session), &keptError)) << keptError;
#else
    // Kept from a process that SIGTERM then ends, as a logout ends the game.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        if (!writeKeptGame(kept, keep(session), &error)) _exit(1);
        raise(SIGTERM);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
#endif

    const auto read = readKeptGame(kept);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->route, "R");
    HeldSearches otherSearches;
    HeldKeeper otherKeeper;
    PresentLog otherSurface{clock, [] { return GameState{}; }};
    PlaySession next{clock, otherSurface, otherSearches, otherKeeper};
    std::string error;
    ASSERT_TRUE(next.resumeStage(read->stagePath, read->boardKey, read->route, {}, &error)) << error;
    // At once: no slide is shown, the game waits where it stood.
    EXPECT_EQ(next.phase(), PlayPhase::Waiting);
    EXPECT_FALSE(next.animating());
    EXPECT_EQ(next.route(), "R");
    EXPECT_EQ(next.state().HeroX, stood.HeroX);
    EXPECT_EQ(next.state().HeroY, stood.HeroY);
    EXPECT_EQ(next.state().BottleCount, stood.BottleCount);
    EXPECT_EQ(next.state().TotalTiles, stood.TotalTiles);
    EXPECT_TRUE(next.can(PlayCommand::Undo));

    // A finished game is nothing to keep; the file goes.
    slide(dirDown);
    EXPECT_FALSE(session.gameToKeep());
    ASSERT_TRUE(forgetKeptGame(kept, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(StageFlowTest, AKeptGameIsNotResumedOnAStageThatChanged) {
    start(helpStage());
    slide(dirRight);
    const KeptGame kept = keep(session);
    session.retry();
    untilStill();
    const GameState before = session.state();
    struct Case {
        const char* name;
        std::string stage;
        std::string route;
    } cases[] = {
        {"another board in the file", stageText({{1, 4, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}), kept.route},
        {"a route that ends the game", helpStage(), "RD"},
        {"a route the rules do not take", helpStage(), "RXR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("stage.ST2", c.stage);
        std::string error;
        EXPECT_FALSE(session.resumeStage(kept.stagePath, kept.boardKey, c.route, {}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(session.state(), before);  // the game on screen stays
    }
}

TEST(KeptGameFile, IsWrittenAsOursAndNeverThroughALink) {
    slidora::testing::TempDir dir;
    const std::string path = keptGamePathBeside((dir.path() / "slidora.ini").string());
    const std::string target = dir.write("target.txt", "precious\n");
    std::filesystem::create_symlink(target, path);
    std::string error;
    EXPECT_FALSE(writeKeptGame(path, {"/s/stage.ST2", "0123456789abcdef", "RDL"}, &error));
    EXPECT_TRUE(forgetKeptGame(path, &error));  // a link is not ours: it stays
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    std::filesystem::remove(path);
    EXPECT_EQ(slidora::testing::readFile(target), "precious\n");

    ASSERT_TRUE(writeKeptGame(path, {"/s/stage.ST2", "0123456789abcdef", "RDL"}, &error)) << error;
    const auto read = readKeptGame(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->stagePath, "/s/stage.ST2");
    EXPECT_EQ(read->boardKey, "0123456789abcdef");
    EXPECT_EQ(read->route, "RDL");
    // Something else under the name is not a kept game, and is not removed.
    dir.write(std::filesystem::path(path).filename().string(), "notes of my own\n");
    EXPECT_FALSE(readKeptGame(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(forgetKeptGame(path, &error));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace

namespace {

// A stage whose stove can never be lit: every game ends in a crush, and the best of them is the
// stage's best. The dead-end note says so in place of "take it back", whichever answer comes first.
TEST_F(StageFlowTest, WhereACrushScoresBestTheDeadEndNoteSaysSo) {
    const std::string text = stageText({{1, 10, 's'}, {1, 12, '#'}});
    path = dir.write("stage.ST2", text);
    Game probe;
    std::string error;
    ASSERT_TRUE(probe.LoadStage(path, &error)) << error;
    probe.StartPlay();
    const Hint best = bestNextSlide(probe.state());
    ASSERT_EQ(best.kind, Hint::Kind::Move);
    ASSERT_FALSE(best.success);
    for (const bool outlookFirst : {true, false}) {
        SCOPED_TRACE(outlookFirst ? "the dead end known first" : "the hint known first");
        ASSERT_TRUE(session.startStage(path, best.score, &error)) << error;
        untilStill();
        ASSERT_TRUE(searches.answer(outlookFirst ? SearchPort::OutlookQuestion : SearchPort::HintQuestion));
        ASSERT_TRUE(searches.answer(outlookFirst ? SearchPort::HintQuestion : SearchPort::OutlookQuestion));
        EXPECT_EQ(session.notes().lines, sacrificeNotes(best.score).lines);
    }
    // Without the stage's best known, nothing says the crush is best.
    ASSERT_TRUE(session.startStage(path, std::nullopt, &error)) << error;
    untilStill();
    ASSERT_TRUE(searches.answer(SearchPort::HintQuestion));
    ASSERT_TRUE(searches.answer(SearchPort::OutlookQuestion));
    EXPECT_EQ(session.notes().lines, stoveOutOfReachNotes(true).lines);
}

}  // namespace

namespace {

bool holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Fourteen bottles on the way to a crush (200 * 14 - 15) pay more than the stove below the start
// (1000: a clear does not count the stove's own tile).
std::string sacrificeStage() { return slidora::testing::stageFileText({"", "#@bbbbbbbbbbbbbb.#", "#S################"}); }
constexpr std::int32_t kSacrifice = 200 * 14 - 15, kClearBelow = 1000;

BestRoute bestGameOf(const std::string& path) {
    Game probe;
    std::string error;
    EXPECT_TRUE(probe.LoadStage(path, &error)) << error;
    probe.StartPlay();
    return bestRoute(probe.state());
}

// Where the best game is that crush, the hint says the sacrifice is worth more than the clear
// still open, and the result screen says it was the best the stage allows.
TEST_F(StageFlowTest, WhereACrushScoresBestTheHintAndTheResultSaySo) {
    path = dir.write("crush.ST2", sacrificeStage());
    const BestRoute best = bestGameOf(path);
    ASSERT_FALSE(best.success);
    ASSERT_EQ(best.score, kSacrifice);
    ASSERT_EQ(best.clearScore, kClearBelow);
    std::string error;
    ASSERT_TRUE(session.startStage(path, kSacrifice, &error)) << error;
    untilStill();
    session.hint();
    ASSERT_TRUE(searches.answer(SearchPort::HintQuestion));
    EXPECT_EQ(session.notes().hintDirection, dirRight);
    EXPECT_EQ(session.notes().lines, (std::vector<std::string>{"ヒント：右へ滑ろう", "捨て身2785＞クリア1000"}));
    surface.texts.clear();
    slide(dirRight);
    ASSERT_EQ(session.state().Crushed, 1);
    EXPECT_TRUE(holds(surface.texts, "捨て身が正解！これ以上の点はない"));
    EXPECT_TRUE(holds(surface.texts, "Good!BestScore更新！"));
}

// How a stage of the set is played before Next Stage is asked on the last one.
enum class Played { NotAtAll, Cleared, ClearedWithHint, Crushed, Sacrificed };

class EndingTest : public StageFlowTest {
protected:
    // The ending's texts, as drawn by Next Stage on the last stage.
    std::vector<std::string> askNextOnTheLast() {
        surface.texts.clear();
        session.nextStage();
        return surface.texts;
    }
    void play(Played how, const std::string& stage) {
        if (how == Played::NotAtAll) return;
        std::string error;
        ASSERT_TRUE(session.startStage(stage, order.introOf(stage).provenBest, &error)) << error;
        untilStill();
        switch (how) {
        case Played::ClearedWithHint: session.hint(); [[fallthrough]];
        case Played::Cleared: clear(); break;
        case Played::Crushed: slide(dirDown); break;
        case Played::Sacrificed:
            slide(dirRight);
            ASSERT_EQ(session.state().Crushed, 1);
            break;
        case Played::NotAtAll: break;
        }
        ASSERT_EQ(session.phase(), PlayPhase::Ended);
    }
};

// The set's last stage cleared is celebrated before the stage list opens, in the form the whole
// set earns: the totals count as the list does (a hint earns no star, a crush at the stage's best
// is the clear it asks for).
TEST_F(EndingTest, FollowsTheLastStageClearedInTheFormTheSetEarns) {
    // A clear of the helping stage scores 1000 + 200 - 5, the best any game on it makes.
    constexpr std::int32_t kClear = 1195;
    const struct Case {
        const char* name;
        std::array<Played, 3> plays;
        bool sacrificeLast;  // the last stage is one where a crush scores best
        const char* headline;  // none: no ending, the list opens at once
        int cleared, stars;
        std::int64_t score;  // without the sacrifice's
        const char* openLine = nullptr;
    } cases[] = {
        {"every stage at its best", {Played::Cleared, Played::Cleared, Played::Cleared}, false, "全ステージ★達成！", 3, 3, 3 * kClear},
        {"one helped by a hint", {Played::Cleared, Played::ClearedWithHint, Played::Cleared}, false, "全ステージクリア！", 3, 2, 3 * kClear},
        {"one never played", {Played::NotAtAll, Played::Cleared, Played::Cleared}, false, "最後のステージをクリア！", 2, 2,
         2 * kClear, "まだクリアしていないステージが 1 つ"},
        {"one crushed on the way", {Played::Cleared, Played::Crushed, Played::Cleared}, false, "最後のステージをクリア！", 2, 2,
         2 * kClear, "まだクリアしていないステージが 1 つ"},
        {"the last at its sacrifice", {Played::Cleared, Played::Cleared, Played::Sacrificed}, true, "全ステージ★達成！", 3, 3, 2 * kClear},
        {"the last crushed short of its best", {Played::Cleared, Played::Cleared, Played::Crushed}, false, nullptr, 0, 0, 0},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefix = "set" + std::to_string(++caseNumber) + "-";
        order.stages.clear();
        for (const char* name : {"a.ST2", "b.ST2", "c.ST2"}) {
            const bool sacrifice = c.sacrificeLast && name[0] == 'c';
            order.stages.push_back(dir.write(prefix + name, sacrifice ? sacrificeStage() : helpStage()));
            order.bests[order.stages.back()] = sacrifice ? kSacrifice : kClear;
        }
        for (std::size_t i = 0; i < 3; ++i) play(c.plays[i], order.stages[i]);
        ASSERT_TRUE(session.lastOfSet());
        const int endedBefore = setEnded;
        const std::size_t presentedBefore = surface.presented.size();
        const std::vector<std::string> texts = askNextOnTheLast();
        if (!c.headline) {
            EXPECT_FALSE(session.endingShown());
            EXPECT_EQ(setEnded, endedBefore + 1);
            continue;
        }
        ASSERT_TRUE(session.endingShown());
        EXPECT_EQ(setEnded, endedBefore);
        EXPECT_EQ(surface.presented.size(), presentedBefore + 1);
        const std::int64_t score = c.score + (c.sacrificeLast ? kSacrifice : 0);
        for (const std::string& line : {std::string(c.headline), "クリア " + std::to_string(c.cleared) + " / 3",
                                        "★ " + std::to_string(c.stars) + " / 3", "合計スコア " + std::to_string(score),
                                        std::string("Enter: ステージ選択")})
            EXPECT_TRUE(holds(texts, line)) << line;
        if (c.openLine) {
            EXPECT_TRUE(holds(texts, c.openLine)) << c.openLine;
        }
        // Still the game's end as far as the commands go; Next Stage again opens the list.
        EXPECT_EQ(session.phase(), PlayPhase::Ended);
        EXPECT_TRUE(session.can(PlayCommand::NextStage));
        session.nextStage();
        EXPECT_EQ(setEnded, endedBefore + 1);
    }
}

// Only the player's own game on the set's last stage earns the ending: not a shown game at its end,
// not the editor's test play; and on the ending nothing is taken back or paused, while ReTry plays on.
TEST_F(EndingTest, IsThePlayersOwnAndGivesWayToANewGame) {
    order.stages = {dir.write("only.ST2", helpStage())};
    order.bests[order.stages[0]] = 1195;
    std::string error;
    ASSERT_TRUE(session.startStage(order.stages[0], 1195, &error)) << error;
    untilStill();
    ASSERT_TRUE(session.lastOfSet());

    session.showSolution();
    ASSERT_TRUE(searches.answer(SearchPort::SolutionQuestion));
    untilStill();
    ASSERT_TRUE(session.holdsPlayersGame());
    ASSERT_FALSE(session.showingGame());  // the shown game stands at its clear
    EXPECT_FALSE(session.can(PlayCommand::NextStage));
    session.nextStage();
    EXPECT_FALSE(session.endingShown());

    const auto stage = readStageFile(order.stages[0], &error);
    ASSERT_TRUE(stage) << error;
    session.startUnsaved(*stage);
    untilStill();
    clear();
    EXPECT_FALSE(session.can(PlayCommand::NextStage));
    session.nextStage();
    EXPECT_FALSE(session.endingShown());
    EXPECT_EQ(setEnded, 0);

    ASSERT_TRUE(session.startStage(order.stages[0], 1195, &error)) << error;
    untilStill();
    slide(dirRight);
    slide(dirDown);
    ASSERT_EQ(session.state().GoalReached, 1);
    session.nextStage();
    ASSERT_TRUE(session.endingShown());
    EXPECT_FALSE(session.can(PlayCommand::Undo));
    EXPECT_FALSE(session.can(PlayCommand::Pause));
    EXPECT_TRUE(session.can(PlayCommand::Retry));
    session.retry();
    EXPECT_FALSE(session.endingShown());
    EXPECT_EQ(session.phase(), PlayPhase::StartFrame);
    EXPECT_EQ(setEnded, 0);
}

}  // namespace

namespace {

// How a stage stands, as the ending counts it: by the stage file's best, the replay beside it when it
// proves that best, and the best possible; the same marks the stage list gives.
TEST(StageStanding, CountsAsTheStageListMarks) {
    slidora::testing::TempDir dir;
    const std::optional<std::int32_t> none;
    const struct Case {
        const char* name;
        std::string stage;
        std::optional<Replay> replay;
        std::optional<std::int32_t> proven;
        bool readable, cleared, star;
        std::int32_t best;
    } cases[] = {
        {"not a stage", "notes of my own\n", std::nullopt, none, false, false, false, -1},
        {"never finished", helpStage(), std::nullopt, 1195, true, false, false, -1},
        {"at the best possible, without a replay", stageText({{1, 3, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}, "1195"), std::nullopt,
         1195, true, true, true, 1195},
        // A crush scores at most its one bottle less the fifteen tiles of the slide that crushed.
        {"a score only a clear makes", stageText({{1, 3, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}, "186"), std::nullopt, 1195, true,
         true, false, 186},
        {"a score a crush could make", stageText({{1, 3, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}, "185"), std::nullopt, 1195, true,
         false, false, 185},
        {"a clear helped by a hint", stageText({{1, 3, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}, "1195"), Replay{"RD", 1195, true},
         1195, true, true, false, 1195},
        {"a replay of another score proves nothing", stageText({{1, 3, 'b'}, {1, 5, '#'}, {4, 4, 'S'}}, "1195"),
         Replay{"RD", 1000, true}, 1195, true, true, true, 1195},
        {"the sacrifice at the best possible", sacrificeStage().substr(0, 484) + "2785\r\n", Replay{"R", kSacrifice, false},
         kSacrifice, true, true, true, kSacrifice},
        {"the sacrifice helped by a hint", sacrificeStage().substr(0, 484) + "2785\r\n", Replay{"R", kSacrifice, true},
         kSacrifice, true, false, false, kSacrifice},
        {"the sacrifice, its best unknown", sacrificeStage().substr(0, 484) + "2785\r\n", Replay{"R", kSacrifice, false},
         none, true, false, false, kSacrifice},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("stage" + std::to_string(++n) + ".ST2", c.stage);
        if (c.replay) dir.write("stage" + std::to_string(n) + ".ST2.replay", formatReplay(*c.replay));
        const StageStanding standing = standingOf(path, c.proven);
        EXPECT_EQ(standing.readable, c.readable);
        EXPECT_EQ(standing.best, c.best);
        EXPECT_EQ(standing.cleared, c.cleared);
        EXPECT_EQ(standing.star, c.star);
    }
}

}  // namespace
