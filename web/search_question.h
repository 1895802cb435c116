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

}  // namespace slidora
