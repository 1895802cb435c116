#pragma once

#include <cstdint>
#include <optional>

#include "core/state.h"

namespace slidora {

// What the screens remember of one game beside the rules' state. The session keeps it (a shown
// game sets it aside with the player's game) and hands it to the screens, which only read it.
struct ScreenMemo {
    // The item's icon has been drawn into the panel's item box: drawn once, the box keeps it.
    std::int32_t KeroseneIconShown = 0, BottleIconShown = 0;
    // The player asked for a hint in this game: the result screen says so.
    std::int32_t HintUsed = 0;
    // The stage file holds this game's better score: its result screen says so. Set once the score
    // is written; 0 for a shown game and for the editor's stage played as it is, which keep none.
    std::int32_t KeepsBest = 1;
    // The best score any game on the stage can end with, when known: only the result screens show it.
    std::optional<std::int32_t> ProvenBest;

    // A new game: nothing drawn into the item box, no hint, no target yet. Whether the stage file
    // keeps a better score is for the next settlement to say.
    void newGame() {
        KeroseneIconShown = BottleIconShown = HintUsed = 0;
        ProvenBest.reset();
    }
    // A frame of s has been shown: the icons of the items held are in the box from now on.
    void shown(const GameState& s) {
        if (s.HasKerosene == 1) KeroseneIconShown = 1;
        if (s.BottleCount > 0) BottleIconShown = 1;
    }
    bool operator==(const ScreenMemo&) const = default;
};

// A game state as the screens draw it: the rules' state and what the screens remember with it.
// A bare state converts with nothing remembered (no icon drawn yet, no hint, no target).
struct DrawnState : GameState, ScreenMemo {
    DrawnState(const GameState& s, const ScreenMemo& memo = {}) : GameState(s), ScreenMemo(memo) {}  // NOLINT: converts
    DrawnState() = default;
};

}  // namespace slidora
