#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/direction.h"
#include "core/game.h"
#include "core/headless.h"

namespace slidora {

struct PlayReport {
    PlayResult result = PlayResult::Playing;
    int movesUsed = 0;                   // letters applied before the game ended
    std::optional<std::int32_t> score;   // the settled score; none while playing
    std::int32_t loadedBestScore = -1;   // BestScore as the stage file gave it
    bool newBest = false;                // the settlement rewrites (or would rewrite) the stage file
    // The tiles and bottles the result screen shows and the score counts: a clear counts neither the
    // goal's tile nor the unseen rest of its slide, which state.TotalTiles does count.
    std::optional<std::int32_t> scoredTiles, scoredBottles;
    GameState state;                     // the state after the last move
    std::vector<std::string> errors;     // what the game reported on the way (a failed stage write)
};

// Plays MOVES (letters U D L R) on a stage as the first game after program start, one move per
// letter, until the letters run out or the game ends: the same entry points as the window, with
// nothing shown. The stage file is only written when writeStage is true. Returns nullopt with a
// one-line reason for a stage the game refuses or a letter that is not a move.
std::optional<PlayReport> playMoves(const std::string& stagePath, std::string_view moves, bool writeStage,
                                    std::string* error);
// The same on a stage already read, e.g. from a stage code: nothing is read or written. Letters
// that are not moves are skipped.
PlayReport playMovesOn(const StageData& stage, std::string_view moves);

}  // namespace slidora
