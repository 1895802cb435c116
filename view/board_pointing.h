#pragma once

#include <cstdint>

#include "core/state.h"

namespace slidora {

// The slide a click or tap on the board asks for: toward the pointed cell when it lies in line with
// the hero's (same row or same column, not the hero's own), else none (dirWaiting). x, y are pixels
// of the play screen; anything off the board asks for nothing.
std::int32_t directionTowardPoint(const GameState& s, int x, int y);

}  // namespace slidora
