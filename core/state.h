#pragma once

#include <cstdint>

#include "core/direction.h"
#include "core/tiles.h"

namespace slidora {

// The whole state of a game, as the rules decide it. Flags hold 0 or 1. The setting choices are the
// settings' own (platform/setting_choices.h), and what the screens remember of a game (icons drawn,
// hint used, the best kept, the target) is theirs (view/screen_memo.h).
struct GameState {
    BoardArray Board{};       // live board, drawn every frame
    BoardArray StageBoard{};  // the stage as loaded; only ever written back

    std::int32_t HeroX = 0, HeroY = 0;  // top-left pixel of the hero sprite
    std::int32_t Direction = 0;         // -1 waiting, 0 up, 1 down, 2 right, 3 left
    std::int32_t SlideTiles = 0;        // tiles in the current slide since it (re)started
    std::int32_t TotalTiles = 0;        // tiles moved in the whole game
    std::int32_t Crushed = 0;
    std::int32_t GoalReached = 0;
    std::int32_t Blocked = 0;
    std::int32_t HasKerosene = 0;
    std::int32_t StoveNoKerosene = 0;   // an unlit stove has been directly ahead
    std::int32_t SpringFlight = 0;
    std::int32_t LandingX = 0, LandingY = 0;
    std::int32_t BottleCount = 0;
    std::int32_t BottleJustTaken = 0;
    std::int32_t KeroseneJustTaken = 0;
    std::int32_t BestScore = 0;         // -1 for a stage never finished
    std::int32_t EndPhase = 0;          // 0 running, 1 result due/shown, 2+ frames no longer presented
    std::int32_t StageLoaded = 0;
    std::int32_t Paused = 1;            // stays 1 until the first game starts
    std::int32_t CrushSlide = 0;        // tiles of the slide that crushed the hero: the failure screen says it

    GameState() { fillBoard(Board, tcFloor); }
    bool operator==(const GameState&) const = default;

    static void fillBoard(BoardArray& b, std::int32_t code) {
        for (auto& row : b) row.fill(code);
    }
};

}  // namespace slidora
