#include <algorithm>

#include "core/game.h"

namespace slidora {

namespace {

// The busy wait before the fall was as long as the processor made it; a fixed pause instead.
constexpr int kPauseMilliseconds = 150;
constexpr int kFallPixels = 20;
constexpr int kRiseEndsBelow = -20;

}  // namespace

void Game::SpringJump(Timeline* timeline) {
    GameState& s = s_;
    s.SpringFlight = 1;
    if (timeline) timeline->cue(Cue::SpringThrow);

    // Rise at 20 pixels a frame, slowing by one pixel every third frame. From any cell of the
    // board the rise ends long before it would stall; the floor of one pixel makes sure of it.
    for (int k = 0;; ++k) {
        s.HeroY -= std::max(1, 20 - k / 3);
        frame(timeline, Shot::Flight);
        if (s.HeroY < kRiseEndsBelow) break;
    }

    if (timeline) timeline->pause(kPauseMilliseconds);

    s.HeroY = 0;
    s.HeroX = s.LandingX;
    frame(timeline, Shot::Flight);
    // A marker in the top row is reached at once; any other ends the fall exactly.
    while (s.HeroY < s.LandingY) {
        s.HeroY += kFallPixels;
        frame(timeline, Shot::Flight);
    }
    s.HeroY = s.LandingY;
    if (timeline) timeline->cue(Cue::SpringLand);

    s.SlideTiles = 0;
    s.SpringFlight = 0;
}

}  // namespace slidora
