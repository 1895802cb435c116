#pragma once

#include <cstdint>

#include "view/surface.h"

namespace slidora {

// How the player stands over the whole set of stages, as the ending tells it.
struct SetTotals {
    int stages = 0;          // stages of the set that read
    int cleared = 0;         // cleared, a hint or not; a crush at the stage's best counts
    int stars = 0;           // at the best score any game can make, without a hint
    std::int64_t score = 0;  // the player's best scores added up
};

// The three endings: the last stage cleared with stages still open, every stage cleared, and the
// grander one for a star on every stage.
enum class EndingForm { LastStageCleared, EveryStageCleared, EveryStar };
EndingForm endingFormOf(const SetTotals& totals);

// The ending over the whole surface: the game's own tiles and hero round a card with the totals,
// and what Enter does. Never presents; false when the surface cannot be drawn.
bool composeEndingScreen(Surface& surface, const SetTotals& totals);

}  // namespace slidora
