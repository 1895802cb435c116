/*
 * Passes timeouts of a precise QTimer to OnTimer, with update() starting or stopping that timer
 * and tick() filtering its timeouts through state shared by all instances.
 */
#include "platform/frame_timer.h"

#include <QGuiApplication>

namespace slidora {

namespace {
int blockers = 0;
bool ticking = false;
}  // namespace

FrameTimer::FrameTimer(QObject* parent, int intervalMs) : QObject(parent) {
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameTimer::tick);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
}

void FrameTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

// Runs only while enabled and the application is active; a resumed timer waits a full interval.
void FrameTimer::update() {
    const bool run = enabled_ && QGuiApplication::applicationState() == Qt::ApplicationActive;
    // A running timer is left alone, since start() would begin its interval anew.
    if (run && !timer_.isActive())
        timer_.start();
    else if (!run)
        timer_.stop();
}

void FrameTimer::tick() {
    if (blockers > 0 || ticking || !enabled_ || !OnTimer) return;
    // If OnTimer runs a nested event loop, timeouts arriving there return above and are dropped,
    // not queued.
    ticking = true;
    OnTimer();
    ticking = false;
}

FrameTimer::TickBlocker::TickBlocker() { ++blockers; }
FrameTimer::TickBlocker::~TickBlocker() { --blockers; }

}  // namespace slidora
