#include "platform/refresh_timer.h"

#include <QGuiApplication>
#include <QScreen>

namespace slidora {

ScreenRefreshTimer::ScreenRefreshTimer(QObject* parent) : QObject(parent), period_(periodOf(60.0)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!running_) return;
        scheduleNext();
        if (onRefresh) onRefresh();
    });
}

Clock::Duration ScreenRefreshTimer::periodOf(double refreshHz) {
    if (!(refreshHz >= 1.0 && refreshHz <= 1000.0)) refreshHz = 60.0;  // screens that report nonsense
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / refreshHz));
}

void ScreenRefreshTimer::start() {
    if (running_) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    period_ = periodOf(screen ? screen->refreshRate() : 60.0);
    running_ = true;
    origin_ = std::chrono::steady_clock::now();
    ticks_ = 0;
    scheduleNext();
}

void ScreenRefreshTimer::stop() {
    running_ = false;
    timer_.stop();
}

// The next refresh after now on the grid, rounded up to the timer's whole milliseconds: a tick is
// never early, and after a stall it skips the refreshes that went by.
void ScreenRefreshTimer::scheduleNext() {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<Clock::Duration>(now - origin_);
    ticks_ = std::max(ticks_ + 1, elapsed / period_ + 1);
    const auto wait = origin_ + ticks_ * period_ - now;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
    timer_.start(static_cast<int>(std::max<std::int64_t>(ms.count(), 0)));
}

}  // namespace slidora
