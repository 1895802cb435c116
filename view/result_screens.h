#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"
#include "view/screen_memo.h"
#include "view/surface.h"

namespace slidora {

// The score settlement over the board after a success (drawn by every DrawStage pass of the goal tile).
void drawSuccessScreen(Surface& surface, const DrawnState& s);
// The score settlement over the board after a crush, drawn from the state before the settlement
// keeps a better score, so its "better score" line shows exactly when the stage file is rewritten.
void drawFailureScreen(Surface& surface, const DrawnState& s);

// Whether a frame of this state shows the success screen (the goal tile's frames).
bool successScreenShows(const GameState& s);
// The settlement's card again, over the hero drawn after the screen, and the best-score label: the
// kept best once a better score has gone into the stage file, else the best the game started with.
// The failure one is drawn from the state after the settlement.
void drawSuccessOverHero(Surface& surface, const DrawnState& s);
void drawFailureOverHero(Surface& surface, const DrawnState& s);
// Why the hero was crushed, in the lower lines of the speech box.
void drawCrushReason(Surface& surface, const GameState& s);

// The best score as the box shows it: "—" for a stage never finished, which the stage file keeps as -1.
std::string bestScoreText(std::int32_t best);
// The best-score label at its place in the box, over whatever the box holds.
void drawBestScoreLabel(Surface& surface, std::int32_t best);

}  // namespace slidora
