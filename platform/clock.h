#pragma once

#include <chrono>

namespace slidora {

// The game's one source of time: monotonic, so a change of the system clock
// can neither stretch nor cut a wait. Tests drive their own.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    virtual ~Clock() = default;
    virtual Duration now() = 0;
    virtual void sleepFor(Duration d) = 0;
};

class SteadyClock final : public Clock {
public:
    Duration now() override;
    void sleepFor(Duration d) override;
};

// Paces presents to the display: each waits for the start of the next refresh
// on a fixed grid, so an animation never runs faster than the screen.
class FramePacer {
public:
    FramePacer(Clock& clock, double refreshHz);
    void setRefreshRate(double refreshHz);
    // Waits until the next refresh strictly after now.
    void waitForRefresh();
    Clock::Duration period() const { return period_; }

private:
    Clock& clock_;
    Clock::Duration period_;
    Clock::Duration origin_;
};

}  // namespace slidora
