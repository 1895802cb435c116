// From one stage to the next, a retry taken back, and a game kept when the program ended: the
// session as a front end drives it, on the driven clock.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "session/kept_game.h"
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
        intro.startNotes.lines = {"intro of " + std::filesystem::path(path).filename().string()};
        return intro;
    }
    std::vector<std::string> stages;
    std::map<std::string, std::string> titles;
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
