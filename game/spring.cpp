#include <algorithm>

#include "game/game.h"

namespace slidora {

namespace {

// The busy wait before the fall was as long as the processor made it; a fixed pause instead.
constexpr int kPauseMilliseconds = 150;
constexpr int kFallPixels = 20;
constexpr int kRiseEndsBelow = -20;

// A flight frame: panel, stage and hero. A frame that cannot be drawn is skipped; the flight goes on.
void flightFrame(GameState& s, GameHost& host) {
    host.compose(Frame::Flight);
    if (s.EndPhase < 2) host.present();
}

}  // namespace

void Game::SpringJump() {
    s.SpringFlight = 1;
    host_.cue(Cue::SpringThrow);

    // Rise at 20 pixels a frame, slowing by one pixel every third frame. From any cell of the
    // board the rise ends long before it would stall; the floor of one pixel makes sure of it.
    for (int k = 0;; ++k) {
        s.HeroY -= std::max(1, 20 - k / 3);
        flightFrame(s, host_);
        if (s.HeroY < kRiseEndsBelow) break;
    }

    host_.pause(kPauseMilliseconds);

    s.HeroY = 0;
    s.HeroX = s.LandingX;
    flightFrame(s, host_);
    // A marker in the top row is reached at once; any other ends the fall exactly.
    while (s.HeroY < s.LandingY) {
        s.HeroY += kFallPixels;
        flightFrame(s, host_);
    }
    s.HeroY = s.LandingY;
    host_.cue(Cue::SpringLand);

    s.SlideTiles = 0;
    s.SpringFlight = 0;
}

}  // namespace slidora
