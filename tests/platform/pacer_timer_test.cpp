// Frame pacing and the frame timers: presents land on the display's refresh grid, and timers tick
// only when they may.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/clock.h"
#include "platform/frame_timer.h"

using namespace slidora;
using namespace std::chrono;

namespace {

class DrivenClock : public Clock {
public:
    Duration now() override { return t; }
    void sleepFor(Duration d) override {
        slept.push_back(d);
        t += d;
    }
    Duration t{seconds(5)};
    std::vector<Duration> slept;
};

}  // namespace

TEST(FramePacer, WaitsForTheNextRefreshOnAFixedGrid) {
    DrivenClock clock;
    FramePacer pacer(clock, 50.0);  // a refresh every 20 ms from now on
    const auto origin = clock.t;
    struct Step {
        milliseconds workBefore;  // time spent composing before the present
        milliseconds presentAt;   // when the frame must show, from the origin
    };
    const Step steps[] = {
        {0ms, 20ms},   // right after a refresh: the whole next period
        {5ms, 40ms},   // composing takes 5 ms: the wait shrinks, the grid holds
        {19ms, 60ms},
        {20ms, 100ms}, // exactly on a refresh: the next one, never the same
        {45ms, 160ms}, // a slow frame skips refreshes but lands on the grid again
    };
    for (const Step& s : steps) {
        clock.t += s.workBefore;
        pacer.waitForRefresh();
        EXPECT_EQ(duration_cast<milliseconds>(clock.t - origin), s.presentAt);
    }
}

TEST(FramePacer, NonsenseRefreshRatesFallBackTo60Hz) {
    DrivenClock clock;
    for (double hz : {0.0, -5.0, 1e9}) {
        FramePacer pacer(clock, hz);
        EXPECT_EQ(duration_cast<microseconds>(pacer.period()).count(), 16666) << hz;
    }
}

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        timer.OnTimer = [this] { ++ticks; };
    }
    QWidget window;
    FrameTimer timer;
    int ticks = 0;
};

TEST_F(FrameTimerTest, TicksOnlyWhileEnabledAndNotBlocked) {
    QTest::qWait(60);
    EXPECT_EQ(ticks, 0);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 2000);
    {
        FrameTimer::TickBlocker block;
        const int before = ticks;
        QTest::qWait(80);
        EXPECT_EQ(ticks, before);
    }
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 4, 2000);
    timer.setEnabled(false);
    const int stopped = ticks;
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(FrameTimerTest, TicksNeverNest) {
    FrameTimer other;
    int depth = 0, deepest = 0;
    auto handler = [&] {
        deepest = std::max(deepest, ++depth);
        QTest::qWait(30);  // an event loop inside a tick, as a message box would run
        --depth;
    };
    timer.OnTimer = handler;
    other.OnTimer = handler;
    timer.setEnabled(true);
    other.setEnabled(true);
    QTest::qWait(200);
    timer.setEnabled(false);
    other.setEnabled(false);
    EXPECT_EQ(deepest, 1);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
