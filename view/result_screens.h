#pragma once

#include "core/state.h"
#include "view/surface.h"

namespace slidora {

// The score settlement over the board after a success (drawn by every DrawStage pass of the goal tile).
void drawSuccessScreen(Surface& surface, const GameState& s);
// The score settlement over the board after a crush, drawn from the state before the settlement
// keeps a better score, so its "better score" line shows exactly when the stage file is rewritten.
void drawFailureScreen(Surface& surface, const GameState& s);

}  // namespace slidora
