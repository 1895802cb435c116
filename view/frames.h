#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "core/timeline.h"
#include "view/screen_memo.h"
#include "view/surface.h"

namespace slidora {

// The frames built around DrawStage, each from the state it shows. None of them presents, and each
// is skipped (false) when the surface cannot be drawn.

// One frame of a move, by what it shows.
bool composeShot(Surface& surface, Shot shot, const DrawnState& s);

// One animation step of a slide: panel, stage, hero, arrow, slide counter, best score.
bool composeSlideStep(Surface& surface, const DrawnState& s);
// One frame of a spring flight: panel, stage, hero.
bool composeFlightFrame(Surface& surface, const DrawnState& s);
// The hero at rest: after a move, after the start delay, and when the program becomes active again
// while the game waits for a direction.
bool composeRestFrame(Surface& surface, const DrawnState& s);
// What the game tells the player beside its own remarks while a direction is awaited: a hinted
// slide, drawn as the direction arrow on the hero, and lines under the remarks in the speech box.
struct PlayNotes {
    std::int32_t hintDirection = dirWaiting;
    std::vector<std::string> lines;  // two at most
    bool empty() const { return hintDirection == dirWaiting && lines.empty(); }
};
// The hero at rest with the notes over it.
bool composeNotedRestFrame(Surface& surface, const DrawnState& s, const PlayNotes& notes);
// The whole play screen built anew from the state, as a game start builds it (black fill, best
// score, the held items' icons): after a slide is taken back, so nothing drawn since stays behind.
bool composeRebuiltFrame(Surface& surface, const DrawnState& s, const PlayNotes& notes);

// The failure settlement: panel, stage, the failure screen over it.
bool composeFailureScreen(Surface& surface, const DrawnState& s);
// Then the hero and the burst hero over the failure screen, nothing else redrawn.
bool composeCrushedHero(Surface& surface, const DrawnState& s);

// The start frame of a game, in its pieces: the whole surface black, the best score inside its box,
// then (once the game is under way) stage and hero, and "GAME START!".
bool drawStartFill(Surface& surface);
bool drawBestScore(Surface& surface, std::int32_t best);
bool drawStartBoard(Surface& surface, const DrawnState& s);
bool drawGameStartText(Surface& surface);

// The title picture with "Ver." and the version at the bottom right. The font keeps its style.
bool drawTitle(Surface& surface, std::string_view version);

// What the title screen tells under the picture: what Enter does, and where the player left off.
struct TitleNotes {
    // A game kept when the program last ended: its stage's number (0 outside the list) and slides.
    bool keptGame = false;
    int keptStage = 0;
    std::size_t keptSlides = 0;
    // The first stage of the list not yet cleared (0: every one is); its title, when it has one.
    int nextStage = 0;
    std::string nextTitle;
};
bool drawTitleNotes(Surface& surface, const TitleNotes& notes);

}  // namespace slidora
