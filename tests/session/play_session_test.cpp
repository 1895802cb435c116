// The game flow without any window: the session driven as a front end drives it, on a driven clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "stage/replay.h"
#include "tests/session/session_fixture.h"

using namespace slidora;
using namespace slidora::test;
using namespace std::chrono;

namespace {

constexpr Clock::Duration kStep = nanoseconds(1'000'000'000 / 60);

double ms(Clock::Duration span) { return duration<double, std::milli>(span).count(); }

TEST_F(SessionTest, TheStartFrameStandsForHalfASecondAndPauseStopsItsClock) {
    path = dir.write("stage.ST2", helpStage());
    std::string error;
    ASSERT_TRUE(session.startStage(path, std::nullopt, &error));
    const auto started = clock.t;
    EXPECT_EQ(session.phase(), PlayPhase::StartFrame);
    EXPECT_TRUE(session.animating());
    pass(milliseconds(200));
    session.pause();
    EXPECT_FALSE(session.animating());
    pass(seconds(5));  // paused: none of this counts
    session.resume();
    pass(milliseconds(299));
    EXPECT_EQ(session.phase(), PlayPhase::StartFrame);
    pass(milliseconds(1));
    EXPECT_EQ(session.phase(), PlayPhase::Waiting);
    EXPECT_EQ(clock.t - started, milliseconds(5500));
    EXPECT_FALSE(session.animating());
}

TEST_F(SessionTest, AnUnreadableStageChangesNothing) {
    start(helpStage());
    slide(dirRight);
    const GameState before = session.state();
    std::string error;
    EXPECT_FALSE(session.startStage((dir.path() / "missing.ST2").string(), std::nullopt, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(session.state(), before);
    EXPECT_EQ(session.phase(), PlayPhase::Waiting);
    EXPECT_EQ(session.route(), "R");
}

// The README promises it: a game in which a hint was asked for says so at its end, whatever was
// taken back or played again in between.
TEST_F(SessionTest, HintUsedSurvivesUndoAndRedo) {
    start(helpStage());
    ASSERT_TRUE(searches.answer(SearchPort::HintQuestion));
    session.hint();
    EXPECT_EQ(session.notes().hintDirection, dirRight);
    slide(dirRight);
    session.undo();
    EXPECT_EQ(session.route(), "");
    EXPECT_EQ(session.screenMemo().HintUsed, 1);
    session.redo();
    untilStill();
    session.undo();
    slide(dirDown);  // a crush, taken back too
    ASSERT_EQ(session.state().Crushed, 1);
    session.undo();
    slide(dirRight);
    slide(dirDown);
    ASSERT_EQ(session.state().GoalReached, 1);
    EXPECT_EQ(session.screenMemo().HintUsed, 1);
    session.retry();
    EXPECT_EQ(session.screenMemo().HintUsed, 0) << "a new game starts without help";
}

// The result screens' target belongs to the stage: a retried game shows it too, another stage not.
TEST_F(SessionTest, TheTargetStaysWithTheStageThroughRetry) {
    path = dir.write("stage.ST2", helpStage());
    std::string error;
    ASSERT_TRUE(session.startStage(path, 1195, &error)) << error;
    untilStill();
    slide(dirRight);
    session.retry();
    untilStill();
    EXPECT_EQ(session.screenMemo().ProvenBest, 1195);
    surface.texts.clear();
    slide(dirRight);
    slide(dirDown);
    ASSERT_EQ(session.state().GoalReached, 1);
    EXPECT_NE(std::find(surface.texts.begin(), surface.texts.end(), "最高可能スコア 1195"), surface.texts.end());

    start(stageText({{1, 5, '#'}, {4, 4, 'S'}}), "other.ST2");
    EXPECT_EQ(session.screenMemo().ProvenBest, std::nullopt);
}

// A stage whose stove can never be lit: the dead-end note would show after every slide.
std::string deadStage() { return stageText({{1, 10, 's'}, {1, 12, '#'}}); }

TEST_F(SessionTest, ADeadEndNoteNeverReplacesAHintThePlayerWaitsFor) {
    const std::vector<std::string> deadEnd{"クリアできないステージだ…"};
    struct Order {
        const char* name;
        bool outlookFirst;
    } orders[] = {{"the dead end known first", true}, {"the hint known first", false}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        start(deadStage());
        session.hint();  // asked before either answer is in
        const PlayNotes thinking = session.notes();
        ASSERT_FALSE(thinking.lines.empty());
        if (order.outlookFirst) {
            ASSERT_TRUE(searches.answer(SearchPort::OutlookQuestion));
            EXPECT_EQ(session.notes().lines, thinking.lines);  // still waiting for the hint
        }
        ASSERT_TRUE(searches.answer(SearchPort::HintQuestion));
        const PlayNotes hinted = session.notes();
        EXPECT_NE(hinted.lines, thinking.lines);
        EXPECT_NE(hinted.lines, deadEnd);
        if (!order.outlookFirst) {
            ASSERT_TRUE(searches.answer(SearchPort::OutlookQuestion));
        }
        EXPECT_EQ(session.notes().lines, hinted.lines);
        EXPECT_EQ(session.notes().hintDirection, hinted.hintDirection);
    }
    // Not asked for a hint, the player is told.
    start(deadStage());
    ASSERT_TRUE(searches.answer(SearchPort::OutlookQuestion));
    EXPECT_EQ(session.notes().lines, deadEnd);
}

// The moves of a shown game, each as the times its frames were presented.
std::vector<std::vector<Clock::Duration>> framesByMove(const std::vector<PresentLog::Presented>& presented,
                                                        std::size_t from) {
    std::vector<std::vector<Clock::Duration>> moves;
    std::int32_t tiles = 0;
    for (std::size_t i = from; i < presented.size(); ++i) {
        const GameState& s = presented[i].state;
        if (s.TotalTiles == 0) continue;  // the start frame and the rest after it
        if (s.TotalTiles != tiles) moves.emplace_back();
        tiles = s.TotalTiles;
        moves.back().push_back(presented[i].at);
    }
    return moves;
}

// A shown game, recorded or solved, waits 400 ms between two slides and plays each at 60 frames a
// second; at double speed both take half as long. The start delay stays as it is.
TEST_F(SessionTest, AShownGameKeepsItsPaceAtNormalAndDoubleSpeed) {
    start(helpStage());
    ASSERT_TRUE(saveReplay(path, {"RD", 1195}).message.empty());
    enum class Source { Recorded, Solved };
    struct Case {
        const char* name;
        Source source;
        bool fast;
    } cases[] = {{"recorded", Source::Recorded, false}, {"recorded, fast", Source::Recorded, true},
                 {"solved", Source::Solved, false}, {"solved, fast", Source::Solved, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t from = surface.presented.size();
        if (c.source == Source::Recorded) {
            session.showBestGame();
        } else {
            session.showSolution();
            ASSERT_TRUE(searches.answer(SearchPort::SolutionQuestion));
        }
        ASSERT_TRUE(session.showingGame());
        const auto started = clock.t;
        if (c.fast) session.toggleShowingSpeed();
        EXPECT_EQ(session.showingFast(), c.fast);
        untilStill();
        EXPECT_FALSE(session.showingGame());
        ASSERT_EQ(session.state().GoalReached, 1);

        const auto moves = framesByMove(surface.presented, from);
        ASSERT_EQ(moves.size(), 2u);
        const int speed = c.fast ? 2 : 1;
        const double gap = ms(milliseconds(400)) / speed, step = ms(kStep) / speed;
        // A refresh up to half a step early for a frame shows it (timers round); a frame is never late
        // by more than the refresh.
        const double early = step / 2, late = ms(kRefresh) + 0.01;
        // The first slide follows the start delay and one gap, each counted from the refresh that ends
        // what went before; the second follows the first by a gap.
        EXPECT_NEAR(ms(moves[0].front() - started), 500 + gap + 2 * ms(kRefresh), 0.01);
        const double between = ms(moves[1].front() - moves[0].back());
        EXPECT_GE(between, gap);
        EXPECT_LE(between, gap + early + late);
        for (const auto& frames : moves) {
            EXPECT_GT(frames.size(), 2u);
            for (std::size_t i = 1; i < frames.size(); ++i) {
                const double off = ms(frames[i] - frames[0]) - step * static_cast<double>(i);
                EXPECT_TRUE(off >= -early && off <= late) << "frame " << i << " off by " << off << " ms";
            }
        }
        session.stopShowing();
    }
    // A fast shown game leaves the player's own slides at the game's pace.
    session.retry();
    untilStill();
    const std::size_t from = surface.presented.size();
    slide(dirRight);
    const auto moves = framesByMove(surface.presented, from);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_GT(moves[0].size(), 2u);
    EXPECT_NEAR(ms(moves[0].back() - moves[0].front()), ms(kStep) * static_cast<double>(moves[0].size() - 1),
                ms(kStep) / 2);
}

// The editor's best route: a shown game of the stage under edit, from the board at rest (no start
// frame, whose lettering the editor's board would cut off), at the shown games' pace, keeping nothing.
TEST_F(SessionTest, AGivenRouteOnTheEditorsStageStartsAtRest) {
    start(helpStage());
    std::string error;
    const std::optional<StageData> edited = readStageFile(path, &error);
    ASSERT_TRUE(edited) << error;
    const std::string file = slidora::testing::readFile(path);
    session.startUnsaved(*edited);
    const std::size_t from = surface.presented.size();
    surface.texts.clear();
    const auto asked = clock.t;
    session.showRoute("RD");
    ASSERT_TRUE(session.showingGame());
    EXPECT_NE(session.phase(), PlayPhase::StartFrame);
    untilStill();
    EXPECT_EQ(std::count(surface.texts.begin(), surface.texts.end(), "GAME START!"), 0);
    ASSERT_EQ(session.state().GoalReached, 1);
    EXPECT_FALSE(session.showingGame());
    EXPECT_TRUE(session.holdsPlayersGame()) << "its result stands";
    const auto moves = framesByMove(surface.presented, from);
    ASSERT_EQ(moves.size(), 2u);
    // One gap counted from the first refresh after the call; the slide's first frame one refresh on.
    EXPECT_NEAR(ms(moves[0].front() - asked), 400 + 2 * ms(kRefresh), 0.01);
    EXPECT_TRUE(keeper.waiting.empty());
    EXPECT_EQ(slidora::testing::readFile(path), file);
    session.stopShowing();
    EXPECT_FALSE(session.holdsPlayersGame());
}

// Played to its end or stopped midway, a shown game gives the player's unfinished game back: at its
// end its result stands until the player moves on, by a direction key, Esc or a command.
TEST_F(SessionTest, AShownGameGivesThePlayersGameBackAtItsEndToo) {
    start(helpStage());
    ASSERT_TRUE(saveReplay(path, {"RD", 1195}).message.empty());
    enum class Leave { DirectionKey, Stop, Undo };
    struct Case {
        const char* name;
        Leave leave;
    } cases[] = {{"a direction key", Leave::DirectionKey}, {"Esc", Leave::Stop}, {"Undo", Leave::Undo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.retry();
        untilStill();
        slide(dirRight);
        const GameState before = session.state();
        const int givenBack = screens.givenBack;

        session.showBestGame();
        untilStill();
        EXPECT_FALSE(session.showingGame());
        EXPECT_EQ(session.state().GoalReached, 1);  // the shown game's result stands
        EXPECT_EQ(session.phase(), PlayPhase::Ended);
        EXPECT_FALSE(session.animating());
        EXPECT_TRUE(session.holdsPlayersGame());
        // What the menus offer is the player's game's.
        EXPECT_TRUE(session.can(PlayCommand::Undo));
        EXPECT_TRUE(session.can(PlayCommand::Hint));
        EXPECT_TRUE(session.can(PlayCommand::StopShowing));
        EXPECT_FALSE(session.can(PlayCommand::ShowFaster));

        switch (c.leave) {
        case Leave::DirectionKey:
            held = dirDown;
            session.directionPressed();  // brings the game back; the next press slides
            held = dirWaiting;
            break;
        case Leave::Stop: session.stopShowing(); break;
        case Leave::Undo: session.undo(); break;
        }
        EXPECT_FALSE(session.holdsPlayersGame());
        EXPECT_EQ(screens.givenBack, givenBack + 1);
        EXPECT_EQ(session.phase(), PlayPhase::Waiting);
        if (c.leave == Leave::Undo) {
            EXPECT_EQ(session.route(), "");
            EXPECT_EQ(session.state().TotalTiles, 0);
        } else {
            EXPECT_EQ(session.state(), before);
            EXPECT_EQ(session.route(), "R");
        }
    }
    slide(dirRight);
    slide(dirDown);
    EXPECT_EQ(session.state().GoalReached, 1);
    EXPECT_EQ(session.route(), "RD");
}

// What a front end's menus offer, phase by phase.
TEST_F(SessionTest, CommandsApplyWhereTheyMakeSense) {
    using C = PlayCommand;
    const auto offered = [&] {
        std::map<C, bool> on;
        for (C c : {C::StartStage, C::Retry, C::Pause, C::Continue, C::Undo, C::Redo, C::Hint, C::ShowBestGame,
                    C::ShowSolution, C::StopShowing, C::ShowFaster})
            on[c] = session.can(c);
        return on;
    };
    const auto only = [](std::initializer_list<C> commands) {
        std::map<C, bool> on;
        for (C c : {C::StartStage, C::Retry, C::Pause, C::Continue, C::Undo, C::Redo, C::Hint, C::ShowBestGame,
                    C::ShowSolution, C::StopShowing, C::ShowFaster})
            on[c] = std::find(commands.begin(), commands.end(), c) != commands.end();
        return on;
    };
    EXPECT_EQ(offered(), only({C::StartStage}));
    path = dir.write("stage.ST2", helpStage());
    std::string error;
    ASSERT_TRUE(session.startStage(path, std::nullopt, &error));
    EXPECT_EQ(offered(), only({C::Pause}));  // the start frame
    untilStill();
    EXPECT_EQ(offered(), only({C::StartStage, C::Retry, C::Pause, C::Hint, C::ShowSolution}));
    held = dirRight;
    session.directionPressed();
    EXPECT_EQ(offered(), only({C::Pause}));  // sliding
    untilStill();
    session.pause();
    EXPECT_EQ(offered(), only({C::StartStage, C::Retry, C::Continue, C::ShowSolution}));
    session.resume();
    session.undo();
    EXPECT_EQ(offered(), only({C::StartStage, C::Retry, C::Pause, C::Redo, C::Hint, C::ShowSolution}));
    slide(dirDown);  // a crush
    EXPECT_EQ(offered(), only({C::StartStage, C::Retry, C::Pause, C::Undo, C::ShowSolution}));
    session.undo();
    slide(dirRight);
    slide(dirDown);  // the goal, and its replay kept
    EXPECT_EQ(offered(), only({C::StartStage, C::Retry, C::Pause, C::ShowBestGame, C::ShowSolution}));
    session.showBestGame();
    EXPECT_EQ(offered(), only({C::Pause, C::ShowBestGame, C::ShowSolution, C::StopShowing, C::ShowFaster}));
    // The editor's stage has no file: no best game, no model solution.
    const std::optional<StageData> edited = readStageFile(path, &error);
    ASSERT_TRUE(edited) << error;
    session.startUnsaved(*edited);
    untilStill();
    EXPECT_EQ(offered(), only({C::StartStage, C::Retry, C::Pause, C::Hint}));
}

}  // namespace

namespace {

bool saysBestKept(const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), "Good!BestScore更新！") != texts.end();
}
bool saysSuccess(const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), "成功") != texts.end();
}

// The winning move hands its score to the keeper and plays on; its result screen waits for the
// keeper's report, and claims the new best only when the stage file holds it.
TEST_F(SessionTest, TheResultScreenClaimsANewBestOnlyOnceItIsWritten) {
    struct Case {
        const char* name;
        std::optional<std::string> failure;
    } cases[] = {{"written", std::nullopt}, {"not written", "stage.ST2 に書き込めません"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(helpStage());
        const std::string before = slidora::testing::readFile(path);
        keeper.writesAtOnce = false;
        slide(dirRight);
        held = dirDown;
        session.directionPressed();
        ASSERT_EQ(keeper.waiting.size(), 1u);
        EXPECT_EQ(keeper.waiting[0].score, 1195);
        EXPECT_EQ(keeper.waiting[0].route, "RD");
        surface.texts.clear();
        pass(seconds(2));
        // Held before the success screen: the move is not over, nothing claims a kept score.
        EXPECT_EQ(session.phase(), PlayPhase::Sliding);
        EXPECT_TRUE(session.animating());
        EXPECT_FALSE(saysBestKept(surface.texts));
        EXPECT_FALSE(saysSuccess(surface.texts));  // the success screen waits
        EXPECT_EQ(slidora::testing::readFile(path), before);

        keeper.writeWaiting(c.failure);
        untilStill();
        EXPECT_EQ(session.phase(), PlayPhase::Ended);
        EXPECT_TRUE(saysSuccess(surface.texts));
        EXPECT_EQ(saysBestKept(surface.texts), !c.failure);
        if (c.failure) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, PlayMessage::Kind::WriteFailed);
            EXPECT_EQ(messages[0].text, *c.failure);
            EXPECT_EQ(slidora::testing::readFile(path), before);
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(slidora::testing::readFile(path).substr(484), "1195\r\n");
            EXPECT_EQ(slidora::testing::readFile(replayPathOf(path)), "RD 1195\r\n");
        }
        messages.clear();
        keeper.writesAtOnce = true;
        std::filesystem::remove(replayPathOf(path));
    }
}

// Neither a shown game nor the editor's stage keeps a score, and their screens claim none.
TEST_F(SessionTest, ShownGamesAndTheEditorsStageKeepNothing) {
    start(helpStage());
    ASSERT_TRUE(saveReplay(path, {"RD", 1195}).message.empty());
    const std::string file = slidora::testing::readFile(path);
    session.showBestGame();
    untilStill();
    ASSERT_EQ(session.state().GoalReached, 1);
    std::string error;
    const std::optional<StageData> edited = readStageFile(path, &error);
    ASSERT_TRUE(edited) << error;
    session.startUnsaved(*edited);
    untilStill();
    slide(dirRight);
    slide(dirDown);
    ASSERT_EQ(session.state().GoalReached, 1);
    EXPECT_TRUE(keeper.waiting.empty());
    EXPECT_FALSE(saysBestKept(surface.texts));
    EXPECT_EQ(slidora::testing::readFile(path), file);
    // The player's own game on the file does.
    session.startStage(path, std::nullopt, &error);
    untilStill();
    slide(dirRight);
    slide(dirDown);
    EXPECT_TRUE(saysBestKept(surface.texts));
    EXPECT_EQ(slidora::testing::readFile(path).substr(484), "1195\r\n");
}

}  // namespace
