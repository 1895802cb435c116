#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/state.h"

namespace slidora {

// A position goes to the search worker as its bytes: both sides are built from the same sources by
// the same compiler, so the layout is the same, and no second reader can drift from the state.
static_assert(std::is_trivially_copyable_v<GameState>);

inline std::vector<std::uint8_t> positionBytes(const GameState& position) {
    std::vector<std::uint8_t> bytes(sizeof(GameState));
    std::memcpy(bytes.data(), &position, sizeof(GameState));
    return bytes;
}

// False for bytes of another length (a page and a worker of different builds).
inline bool positionFromBytes(const std::uint8_t* bytes, std::size_t length, GameState* position) {
    if (length != sizeof(GameState)) return false;
    std::memcpy(static_cast<void*>(position), bytes, sizeof(GameState));
    return true;
}

// The positions one search may store. With the worker's memory ceiling (web/CMakeLists.txt) this
// keeps a search inside what a phone gives a page.
constexpr std::uint64_t kWorkerSearchStates = 4'000'000;
// And the memory it may hold, below the worker's ceiling of 768 MB.
constexpr std::uint64_t kWorkerSearchBytes = std::uint64_t{512} << 20;

// Beside the session's questions (SearchPort's kinds), the page asks one of its own: the best score
// any game on a stage of the player's can end with, which the result screens aim at.
constexpr int kStageBestQuestion = 3;

}  // namespace slidora
