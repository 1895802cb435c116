#pragma once

#include "core/state.h"
#include "view/screen_memo.h"
#include "view/surface.h"

namespace slidora {

// Composes the play screen from the board and the game state: side panel, board, item icons,
// counter, labels, speech lines and, once the goal is reached, the success screen. Draws neither
// the hero nor an arrow and never presents; changes nothing but the surface.
void DrawStage(Surface& surface, const DrawnState& s);

// The icons of the items the hero holds, in the item box. DrawStage draws each once per game (the
// box keeps it); a screen built anew after the black fill draws them again here.
void drawHeldItemIcons(Surface& surface, const GameState& s);

// The menu colour, 10 points, bold: the speech lines, item labels and best score.
void setMenuFont(Surface& surface);

}  // namespace slidora
