// Playing a move back at the game's pace on displays of any refresh rate, with a clock the test drives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/game.h"
#include "tests/core/board_fixture.h"
#include "tests/view/recording_surface.h"
#include "view/timeline_player.h"

namespace slidora::test {
namespace {

using namespace std::chrono;
using Time = TimelinePlayer::Time;

// A surface that counts the frames composed on it (each draws the hero once) and notes when each
// present happens.
class CountingSurface : public RecordingSurface {
public:
    explicit CountingSurface(const Time& now) : now_(now) {}
    void drawPattern(Picture p, int n, int x, int) override {
        if (p != Picture::pipo || n != 0) return;
        ++composed;
        heroX = x;
    }
    void textOut(int, int, std::string_view) override {}
    void present() override { presents.push_back({now_, heroX}); }

    struct Shown {
        Time at;
        int heroX;
    };
    int composed = 0;
    int heroX = 0;
    std::vector<Shown> presents;

private:
    const Time& now_;
};

// A move of the stage's hero, worked out by the rules.
Timeline moveOn(const std::vector<std::string>& rows, std::int32_t direction) {
    testing::TempDir dir;
    Game game;
    EXPECT_TRUE(game.LoadStage(dir.write("stage.ST2", testing::stageFileText(rows)), nullptr));
    game.StartPlay();
    Timeline timeline;
    game.MoveHero(direction, &timeline);
    return timeline;
}

int shownFrames(const Timeline& t) {
    int n = 0;
    for (const auto& e : t.entries) n += e.kind == Timeline::Entry::Kind::Frame && e.shown;
    return n;
}

struct Played {
    int refreshes = 0;
    CountingSurface* surface;
    std::vector<std::string> heard;
};

// Refreshes at the given rate until the timeline is over.
Played play(Timeline timeline, double hz, Time& now, CountingSurface& surface) {
    TimelinePlayer player;
    Played p{0, &surface, {}};
    TimelinePlayer::Listener listener;
    listener.cue = [&](Cue cue) { p.heard.push_back("cue " + std::to_string(static_cast<int>(cue)) + " after " +
                                                    std::to_string(surface.presents.size())); };
    const auto period = duration_cast<Time>(duration<double>(1.0 / hz));
    player.start(std::move(timeline));
    for (bool more = true; more; ++p.refreshes) {
        now += period;
        more = player.advance(now, surface, listener);
    }
    return p;
}

struct RateCase {
    double hz;
    bool everyFrameShown;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.hz << " Hz"; }

class AnyDisplay : public ::testing::TestWithParam<RateCase> {};

// One 4-pixel step every 1/60 s, whatever the display: a faster one shows every step once, a slower
// one skips showing some but draws them all, so the move takes as long everywhere.
TEST_P(AnyDisplay, AMoveTakesTheSameTimeAndSlowDisplaysSkipFrames) {
    const Timeline timeline = moveOn({"", "#@" + std::string(13, '.') + "#"}, dirRight);  // 13 tiles and rest
    const int frames = shownFrames(timeline);
    ASSERT_EQ(frames, 13 * 5 + 1);
    Time now{seconds(7)};
    CountingSurface surface(now);
    const Played p = play(timeline, GetParam().hz, now, surface);

    EXPECT_EQ(surface.composed, frames);
    const auto& shown = surface.presents;
    ASSERT_FALSE(shown.empty());
    if (GetParam().everyFrameShown)
        EXPECT_EQ(static_cast<int>(shown.size()), frames);
    else
        EXPECT_LT(static_cast<int>(shown.size()), frames);
    // From the first frame to the last: the game's steps, within one refresh of the display.
    const auto took = duration_cast<microseconds>(shown.back().at - shown.front().at);
    const auto steps = microseconds((frames - 1) * 1'000'000 / 60);
    const auto refresh = duration_cast<microseconds>(duration<double>(1.0 / GetParam().hz));
    EXPECT_LE(abs(took - steps), refresh + microseconds(1)) << took.count() << " us for " << frames << " frames";
    // The hero never jumps back: frames are shown in order.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i].heroX, shown[i - 1].heroX);
    EXPECT_EQ(shown.back().heroX, 14 * 20);
}

INSTANTIATE_TEST_SUITE_P(Rates, AnyDisplay, ::testing::Values(RateCase{60, true}, RateCase{144, true}, RateCase{30, false}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.hz)) + "Hz"; });

TEST(TimelinePlayer, CuesComeAfterTheFrameBeforeThemAndTheFlightPausesWithoutFrames) {
    std::vector<std::string> rows(kBoardSize, "#");
    rows[2] = "#@j#";
    rows[5] = "####x..#";
    const Timeline timeline = moveOn(rows, dirRight);
    Time now{seconds(3)};
    CountingSurface surface(now);
    const Played p = play(timeline, 60, now, surface);
    // Onto the spring in five frames, thrown, four rising, the pause, six falling, landed, two tiles, bump.
    EXPECT_EQ(p.heard, (std::vector<std::string>{"cue 5 after 5", "cue 6 after 15", "cue 3 after 25", "cue 4 after 25"}));
    const auto& shown = surface.presents;
    ASSERT_EQ(shown.size(), 26u);
    EXPECT_EQ(duration_cast<milliseconds>(shown[9].at - shown[8].at).count(), 150 + 16);  // the pause
    EXPECT_EQ(duration_cast<milliseconds>(shown[8].at - shown[7].at).count(), 16);
}

TEST(TimelinePlayer, TheUnseenRestOfAGoalSlideTakesNoTimeButItsCuesAreHeard) {
    const Timeline timeline = moveOn({"", "#@S.b.#"}, dirRight);  // the goal, then a bottle unseen
    Time now{seconds(3)};
    CountingSurface surface(now);
    const Played p = play(timeline, 60, now, surface);
    EXPECT_EQ(surface.composed, 5);
    EXPECT_EQ(surface.presents.size(), 5u);
    EXPECT_EQ(p.refreshes, 5);
    EXPECT_EQ(p.heard, (std::vector<std::string>{"cue 2 after 5", "cue 3 after 5", "cue 4 after 5"}));
}

TEST(TimelinePlayer, TimeHeldDoesNotCount) {
    Time now{seconds(3)};
    CountingSurface surface(now);
    TimelinePlayer player;
    player.start(moveOn({"", "#@...#"}, dirRight));
    const TimelinePlayer::Listener none;
    const Time step{16'666'667};
    for (int i = 0; i < 3; ++i) player.advance(now += step, surface, none);
    ASSERT_EQ(surface.presents.size(), 3u);
    player.hold(now);
    EXPECT_TRUE(player.held());
    EXPECT_TRUE(player.advance(now += seconds(5), surface, none));
    EXPECT_EQ(surface.presents.size(), 3u);
    player.resume(now);
    player.advance(now += step, surface, none);
    EXPECT_EQ(surface.presents.size(), 4u);  // one frame on, not the five seconds' worth
    EXPECT_EQ(surface.composed, 4);
}

// Every pace draws the same frames in the same order and plays the same cues: only the time between
// them and how many are shown differ. Instant shows the last frame (the hero at rest, or a result
// screen) on the first refresh.
TEST(TimelinePlayer, EveryPaceEndsTheSameWithTheSameCues) {
    std::vector<std::string> spring(kBoardSize, "#");
    spring[2] = "#@j#";
    spring[5] = "####x..#";
    std::vector<std::string> crush{"#", "#@", "#.", "#b"};
    while (crush.size() < 17) crush.push_back("#.");
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::int32_t direction;
    } moves[] = {
        {"slide", {"", "#@" + std::string(13, '.') + "#"}, dirRight},
        {"spring flight", spring, dirRight},
        {"crush", crush, dirDown},
        {"goal", {"", "#@S.b.#"}, dirRight},
    };
    struct Result {
        std::vector<Op> drawn;  // without the presents
        std::vector<Cue> cues;
        int presents = 0, refreshes = 0;
        Time took{};
    };
    auto playAt = [](const Timeline& timeline, TimelinePlayer::Pace pace) {
        Result r;
        RecordingSurface surface;
        TimelinePlayer player;
        TimelinePlayer::Listener listener;
        listener.cue = [&](Cue cue) { r.cues.push_back(cue); };
        const Time begin{seconds(5)};
        Time now = begin;
        player.setPace(pace, now);
        player.start(timeline);
        for (bool more = true; more; ++r.refreshes) more = player.advance(now += Time(16'666'667), surface, listener);
        r.took = now - begin;
        for (const Op& op : surface.ops) (op.kind == Op::Present ? ++r.presents : (r.drawn.push_back(op), 0));
        EXPECT_EQ(surface.ops.back(), present()) << "the last frame drawn is shown";
        return r;
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        const Timeline timeline = moveOn(move.rows, move.direction);
        const Result normal = playAt(timeline, TimelinePlayer::Pace::Normal);
        const Result fast = playAt(timeline, TimelinePlayer::Pace::Fast);
        const Result instant = playAt(timeline, TimelinePlayer::Pace::Instant);
        ASSERT_FALSE(normal.cues.empty());
        EXPECT_EQ(fast.drawn, normal.drawn);
        EXPECT_EQ(instant.drawn, normal.drawn);
        EXPECT_EQ(fast.cues, normal.cues);
        EXPECT_EQ(instant.cues, normal.cues);
        // Twice as fast takes half the refreshes, within one; instant is over on the first.
        EXPECT_NEAR(fast.refreshes, (normal.refreshes + 1) / 2, 1);
        EXPECT_EQ(instant.refreshes, 1);
        EXPECT_EQ(instant.presents, 1);
    }
}

// The item box keeps what is drawn into it: each icon goes in with the first frame after its item is
// taken, whatever the pace, and a move starting with an icon already in the box draws it no more.
TEST(TimelinePlayer, EachItemIconIsDrawnOnceByTheFrameAfterItsTake) {
    const Timeline timeline = moveOn({"", "#@b.s.k.#"}, dirRight);  // a bottle, then the kerosene
    auto iconsDrawn = [&timeline](TimelinePlayer::Pace pace, const ScreenMemo& memo) {
        RecordingSurface surface;
        TimelinePlayer player;
        Time now{seconds(5)};
        player.setPace(pace, now);
        player.start(timeline, memo);
        while (player.advance(now += Time(16'666'667), surface, {})) {}
        std::vector<Op> icons;
        int frames = 0;
        for (const Op& op : surface.ops) {
            if (op == pattern(Picture::pipo, 0, op.x, op.y)) ++frames;  // each frame draws the hero once
            if (op.kind == Op::Pattern && op.picture == Picture::maptip && op.x == 460) {
                icons.push_back(op);
                icons.back().n = icons.back().n * 1000 + frames;  // the icon and the frame it came with
            }
        }
        return icons;
    };
    // An item is taken as the hero sets off onto its tile: the bottle, one tile ahead, by the first
    // frame (none before it); the kerosene four tiles of five steps later.
    const int bottleFrame = 0, keroseneFrame = 4 * 5;
    const std::vector<Op> once{pattern(Picture::maptip, tcBottle * 1000 + bottleFrame, 460, 125),
                               pattern(Picture::maptip, tcKerosene * 1000 + keroseneFrame, 460, 95)};
    EXPECT_EQ(iconsDrawn(TimelinePlayer::Pace::Normal, {}), once);
    EXPECT_EQ(iconsDrawn(TimelinePlayer::Pace::Instant, {}), once);
    ScreenMemo bottleInBox;
    bottleInBox.BottleIconShown = 1;
    EXPECT_EQ(iconsDrawn(TimelinePlayer::Pace::Normal, bottleInBox), std::vector<Op>{once[1]});
}

// The pace chosen in the middle of a slide takes over from the next frame, on top of the doubling.
TEST(TimelinePlayer, APaceChosenMidSlideKeepsTheFramesShownAndSpeedsTheRest) {
    Time now{seconds(3)};
    CountingSurface surface(now);
    TimelinePlayer player;
    player.start(moveOn({"", "#@" + std::string(12, '.') + "#"}, dirRight));
    const TimelinePlayer::Listener none;
    const Time step{16'666'667};
    for (int i = 0; i < 10; ++i) player.advance(now += step, surface, none);
    ASSERT_EQ(surface.composed, 10);
    player.setPace(TimelinePlayer::Pace::Fast, now);
    player.setSpeed(2, now);  // and Space held: four times the game's pace
    // The next frame is due at once, then one every quarter step: five by the next refresh.
    player.advance(now += step, surface, none);
    EXPECT_EQ(surface.composed, 15);
    player.setPace(TimelinePlayer::Pace::Instant, now);
    EXPECT_FALSE(player.advance(now += step, surface, none));
    EXPECT_EQ(surface.composed, 12 * 5 + 1);
    EXPECT_EQ(surface.heroX, 13 * 20);
}

}  // namespace
}  // namespace slidora::test
