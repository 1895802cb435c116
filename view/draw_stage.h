#pragma once

#include "game/game.h"
#include "view/surface.h"

namespace slidora {

// Composes the play screen from the board and the game state: side panel, board, item icons,
// counter, labels, speech lines and, once the goal is reached, the success screen. Draws neither
// the hero nor an arrow and never presents. Starts the failure settlement when the hero is crushed.
void DrawStage(Surface& surface, Game& game);

// The menu colour, 10 points, bold: the speech lines, item labels and best score.
void setMenuFont(Surface& surface);

}  // namespace slidora
