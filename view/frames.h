#pragma once

#include <cstdint>
#include <string_view>

#include "game/game.h"
#include "view/surface.h"

namespace slidora {

// The frames built around DrawStage. None of them presents: the caller decides, by EndPhase.

// One animation step of a slide: panel, stage, hero, arrow, slide counter, best score.
// False when the surface cannot be drawn, which ends the move.
bool composeSlideStep(Surface& surface, Game& game);
// One frame of a spring flight: panel, stage, hero. False when the surface is not ready.
bool composeFlightFrame(Surface& surface, Game& game);
// The frame timer's frame: panel, stage, hero and, after a crush, the crushed hero.
// Draws nothing when the surface is not ready.
void composeTickFrame(Surface& surface, Game& game);
// The hand-over to a move: panel and stage, the move's first animation step follows at once.
void composeHandOver(Surface& surface, Game& game);
// Coming back to the program while a game waits for a direction: panel, stage, and the left
// arrow in the hero's own cell. False (nothing drawn) when the surface is not ready.
bool composeActivationRedraw(Surface& surface, Game& game);

// The pieces of a game start, each skipped (false) when the surface is not ready.
bool drawStartFill(Surface& surface);                       // the whole surface black
bool drawBestScore(Surface& surface, std::int32_t best);    // inside the best-score box
bool drawStartBoard(Surface& surface, Game& game);          // stage and hero
bool drawGameStartText(Surface& surface);                   // "GAME START!"

// The title picture with "Ver." and the version at the bottom right. The font keeps its style.
bool drawTitle(Surface& surface, std::string_view version);

}  // namespace slidora
