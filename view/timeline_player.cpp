#include "view/timeline_player.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "view/frames.h"

namespace slidora {

namespace {

constexpr TimelinePlayer::Time kStep{std::int64_t{1'000'000'000} / TimelinePlayer::kFramesPerSecond};

}  // namespace

void TimelinePlayer::start(Timeline timeline, const ScreenMemo& memo) {
    timeline_ = std::move(timeline);
    memo_ = memo;
    next_ = 0;
    start_.reset();
    paused_ = Time::zero();
    frames_ = 0;
    heldAt_.reset();
}

TimelinePlayer::Time TimelinePlayer::nextDue() const {
    // Counted from the first frame rather than added up frame by frame, so no rounding drifts.
    return *start_ + paused_ + Time(frames_ * std::int64_t{1'000'000'000} / (kFramesPerSecond * factor()));
}

void TimelinePlayer::setSpeed(int factor, Time now) {
    factor = std::max(1, factor);
    if (factor == speed_) return;
    const int old = this->factor();
    speed_ = factor;
    retime(old, now);
}

void TimelinePlayer::setPace(Pace pace, Time now) {
    if (pace == pace_) return;
    const int old = factor();
    pace_ = pace;
    retime(old, now);
}

void TimelinePlayer::retime(int oldFactor, Time now) {
    if (!start_ || heldAt_) return;
    // The next frame is due as soon as it would have been, or now if that is earlier; the later ones follow at the new pace.
    const int newFactor = factor();
    const Time atOld = *start_ + paused_ + Time(frames_ * std::int64_t{1'000'000'000} / (kFramesPerSecond * oldFactor));
    const Time due = std::min(atOld, std::max(now, *start_));
    start_ = due - paused_ - Time(frames_ * std::int64_t{1'000'000'000} / (kFramesPerSecond * newFactor));
}

bool TimelinePlayer::advance(Time now, Surface& surface, const Listener& listener) {
    if (heldAt_) return playing();
    if (!start_) start_ = now;
    // A cue belongs between two frames: it is heard once the frame before it shows. Those that
    // follow a frame drawn on this refresh wait for its present.
    bool composed = false;
    std::vector<const Timeline::Entry*> afterPresent;
    auto heard = [&](const Timeline::Entry& entry) {
        if (entry.kind == Timeline::Entry::Kind::Cue && listener.cue) listener.cue(entry.cue);
    };
    while (playing()) {
        const Timeline::Entry& entry = timeline_.entries[next_];
        if (entry.kind == Timeline::Entry::Kind::Frame && entry.shown) {
            // A refresh a little early for a frame still shows it: timers round, displays don't.
            if (pace_ != Pace::Instant && nextDue() > now + kStep / (2 * factor())) break;
            if (listener.mayShow && !listener.mayShow(entry.shot, timeline_.states[entry.state])) {
                heldAt_ = std::max(now, nextDue());
                break;
            }
            composeShot(surface, entry.shot, DrawnState(timeline_.states[entry.state], memo_));
            composed = true;
            ++frames_;
        } else if (entry.kind == Timeline::Entry::Kind::Pause) {
            if (pace_ != Pace::Instant) paused_ += std::chrono::milliseconds(entry.milliseconds) / factor();
        } else if (entry.kind != Timeline::Entry::Kind::Frame) {
            if (composed)
                afterPresent.push_back(&entry);
            else
                heard(entry);
        }
        // What a frame has shown stays shown, the unseen rest of a goal slide too.
        if (entry.kind == Timeline::Entry::Kind::Frame) memo_.shown(timeline_.states[entry.state]);
        ++next_;
    }
    if (composed) surface.present();
    for (const Timeline::Entry* entry : afterPresent) heard(*entry);
    return playing();
}

void TimelinePlayer::editMemo(const std::function<void(ScreenMemo&)>& edit) { edit(memo_); }

void TimelinePlayer::hold(Time now) {
    if (!heldAt_) heldAt_ = now;
}

void TimelinePlayer::resume(Time now) {
    if (!heldAt_) return;
    if (start_) *start_ += now - *heldAt_;
    heldAt_.reset();
}

}  // namespace slidora
