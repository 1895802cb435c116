#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include "platform/clock.h"

namespace slidora {

// Calls back once per display refresh while it runs, and costs nothing while it is stopped.
// The game runs it only while something moves on screen.
class RefreshTimer {
public:
    virtual ~RefreshTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
    // The time between two refreshes.
    virtual Clock::Duration period() const = 0;

    std::function<void()> onRefresh;
};

// The display's refresh, as near as a timer comes to it: ticks on a fixed grid at the refresh
// period of the screen (60 Hz where the screen does not say), each one timed afresh from the grid so
// that whole-millisecond timers never drift off it.
class ScreenRefreshTimer final : public QObject, public RefreshTimer {
    Q_OBJECT
public:
    explicit ScreenRefreshTimer(QObject* parent = nullptr);

    void start() override;
    void stop() override;
    bool active() const override { return running_; }
    Clock::Duration period() const override { return period_; }

    // The period of a refresh rate; rates a screen cannot have count as 60 Hz.
    static Clock::Duration periodOf(double refreshHz);

private:
    void scheduleNext();

    QTimer timer_;
    bool running_ = false;
    Clock::Duration period_;
    std::chrono::steady_clock::time_point origin_;
    std::int64_t ticks_ = 0;
};

}  // namespace slidora
