// The frame timer: ticks about once per display refresh while it runs, never while it is stopped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "platform/refresh_timer.h"

using namespace slidora;
using namespace std::chrono;

TEST(ScreenRefreshTimer, NonsenseRefreshRatesCountAs60Hz) {
    for (double hz : {0.0, -5.0, 1e9}) EXPECT_EQ(duration_cast<microseconds>(ScreenRefreshTimer::periodOf(hz)).count(), 16666) << hz;
    EXPECT_EQ(duration_cast<microseconds>(ScreenRefreshTimer::periodOf(144.0)).count(), 6944);
}

TEST(ScreenRefreshTimer, TicksOnTheRefreshGridOnlyWhileStarted) {
    ScreenRefreshTimer timer;
    int ticks = 0;
    timer.onRefresh = [&] { ++ticks; };
    QTest::qWait(50);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(timer.active());

    QElapsedTimer clock;
    clock.start();
    timer.start();
    EXPECT_TRUE(timer.active());
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, 5000);
    // Never faster than the refresh: ten ticks take at least ten periods.
    EXPECT_GE(clock.nsecsElapsed(), 10 * timer.period().count());

    timer.stop();
    EXPECT_FALSE(timer.active());
    const int stopped = ticks;
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
