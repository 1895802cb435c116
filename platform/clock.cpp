#include "platform/clock.h"

#include <thread>

namespace slidora {

Clock::Duration SteadyClock::now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::sleepFor(Duration d) {
    if (d > Duration::zero()) std::this_thread::sleep_for(d);
}

FramePacer::FramePacer(Clock& clock, double refreshHz) : clock_(clock), origin_(clock.now()) {
    setRefreshRate(refreshHz);
}

void FramePacer::setRefreshRate(double refreshHz) {
    if (!(refreshHz >= 1.0 && refreshHz <= 1000.0)) refreshHz = 60.0;  // screens that report nonsense
    period_ = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / refreshHz));
}

void FramePacer::waitForRefresh() {
    const Clock::Duration now = clock_.now();
    const auto elapsed = now - origin_;
    const Clock::Duration next = origin_ + (elapsed / period_ + 1) * period_;
    clock_.sleepFor(next - now);
}

}  // namespace slidora
