#pragma once

#include "game/game.h"
#include "view/surface.h"

namespace slidora {

// The score settlement over the board after a success (drawn by every DrawStage pass of the goal tile).
void drawSuccessScreen(Surface& surface, const Game& game);
// The score settlement over the board after a crush.
void drawFailureScreen(Surface& surface, const Game& game);
// What the failure settlement shows: the failure screen over the last composed frame, presented
// at once; nothing when the surface is not ready. Runs before the best score is updated, so the
// "better score" line shows exactly when the stage file is going to be rewritten.
void showFailureScreen(Surface& surface, const Game& game);

}  // namespace slidora
