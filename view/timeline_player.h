#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/timeline.h"
#include "view/screen_memo.h"
#include "view/surface.h"

namespace slidora {

// Plays a move's timeline back at the game's own pace, whatever the display: one frame every
// 1/60 s from the start, the flight's pause where it falls, each cue as it is met. It is driven by
// the display's refresh: each call composes every frame that has come due since the last one, in
// order, and presents the last of them, so a display slower than the game skips showing frames
// rather than slowing the game down, and a faster one shows each frame once. Frames on the unseen
// rest of a goal slide take no time and are not drawn. Nothing here waits.
class TimelinePlayer {
public:
    // The pace the player chose for slides: the game's own, twice as fast, or at once (every frame
    // still composed, in order, and every cue heard, but only the last frame shown).
    enum class Pace : std::uint8_t { Normal, Fast, Instant };

    using Time = std::chrono::nanoseconds;  // on a monotonic clock
    static constexpr std::int64_t kFramesPerSecond = 60;

    struct Listener {
        std::function<void(Cue)> cue;
        // A frame this answers false for is not shown yet: playback holds before it, as paused,
        // until resume().
        std::function<bool(Shot, const GameState&)> mayShow;
    };

    // Starts a timeline; its first frame comes with the next refresh, and the others one game step
    // after another from there. memo: what the screens remember as the move begins; each frame
    // shown adds to it (the item icons drawn).
    void start(Timeline timeline, const ScreenMemo& memo = {});
    // Draws and presents what has come due by now, and plays the cues on the way. False once the
    // whole timeline has been played (or none is playing).
    bool advance(Time now, Surface& surface, const Listener& listener);

    // Changes what the frames still to come will show (what a settlement's report adds).
    void editMemo(const std::function<void(ScreenMemo&)>& edit);

    // Pause and continue: the time in between does not count.
    void hold(Time now);
    void resume(Time now);

    // Plays factor times as fast from now on (1 is the game's own pace); the frames already shown
    // keep their times. Starting a timeline keeps the speed.
    void setSpeed(int factor, Time now);
    // The chosen pace, on top of that speed; kept from one timeline to the next.
    void setPace(Pace pace, Time now);
    Pace pace() const { return pace_; }

    bool playing() const { return next_ < timeline_.entries.size(); }
    bool held() const { return heldAt_.has_value(); }

    // When the next frame is due, on the game's own steps from the first frame.
    Time nextDue() const;

private:
    Timeline timeline_;
    ScreenMemo memo_;
    std::size_t next_ = 0;
    std::optional<Time> start_;  // when the first frame was shown
    Time paused_{};         // flight pauses met so far
    std::int64_t frames_ = 0;  // frames composed so far
    std::optional<Time> heldAt_;
    int speed_ = 1;
    Pace pace_ = Pace::Normal;

    int factor() const { return speed_ * (pace_ == Pace::Fast ? 2 : 1); }
    void retime(int oldFactor, Time now);
};

}  // namespace slidora
