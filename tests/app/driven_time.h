#pragma once

// Time for window tests: a clock that only moves when told, and a display refresh that comes
// exactly on time from it, at any rate.

#include <chrono>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/refresh_timer.h"
#include "tests/driven_clock.h"

namespace slidora::test {

class DrivenRefresh : public RefreshTimer {
public:
    DrivenRefresh(DrivenClock& clock, double hz)
        : clock_(clock), period_(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / hz))) {}

    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool active() const override { return running_; }
    Clock::Duration period() const override { return period_; }

    // One refresh later; the timer's callback runs if it is running.
    void refresh() {
        clock_.t += period_;
        if (running_ && onRefresh) onRefresh();
    }
    // Refreshes until the timer stops (nothing moves on screen any more); how many it took.
    int untilStill(int limit = 100000) {
        int n = 0;
        while (running_) {
            if (++n > limit) throw std::runtime_error("the frame timer never stops");
            refresh();
        }
        return n;
    }
    // Lets a span of time pass, refresh by refresh.
    void pass(Clock::Duration span) {
        for (const Clock::Duration end = clock_.t + span; clock_.t + period_ <= end;) refresh();
    }

private:
    DrivenClock& clock_;
    Clock::Duration period_;
    bool running_ = false;
};

}  // namespace slidora::test
