#pragma once

// What a position can still lead to, whatever the player does: a relaxed play in which every
// snowman that could ever be pushed may stand, or not stand, on every cell it could be pushed
// to, all at once. Anything a real game can still do, the relaxed play can do too, so what it
// cannot reach no game from the position reaches: the solver's bounds rest on that.

#include <array>
#include <cstdint>
#include <vector>

#include "solver/solver_cells.h"
#include "core/state.h"

namespace slidora::solver {

struct Outlook {
    CellMask entered;    // cells the hero may still slide into (taking their items, reaching a stove)
    CellMask rests;      // cells the hero may still come to rest on
    CellMask snowmen;    // cells a snowman may still stand on
    bool crush = false;  // a crush may still end the game
};

class OutlookFinder {
public:
    // The board's fixed parts (pillars, springs and their landing marker, which cells a snowman
    // may ever be pushed onto) from a position; every later position of its games shares them.
    explicit OutlookFinder(const GameState& root);

    // The outlook from the hero's cell with snowmen on the given cells.
    Outlook find(int hero, const CellMask& snowmen);
    // Whether the relaxed play from there may still reach the goal: enter a lit stove, or an
    // unlit one with the kerosene held or entered on the way. It stops as soon as it may.
    bool reachesGoal(int hero, const CellMask& snowmen, bool keroseneHeld);

private:
    void run(int hero, const CellMask& snowmen);
    void rest(int cell);
    void arrive(int cell, int direction, int tiles);
    void advance(int cell, int direction, int tiles);
    bool canPushTo(int cell) const { return cell >= 0 && pushable_.has(cell) && !solid_.has(cell); }
    void mayStand(int cell);
    void recheck(int cell, int stepsBack);

    CellMask pillars_, springs_, pushable_;
    CellMask litStoves_, unlitStoves_, kerosene_;
    int landing_ = -1;

    // One search's working state.
    Outlook out_;
    CellMask solid_;  // snowmen that have not been found to move: obstacles like pillars
    CellMask maybe_;  // cells a movable snowman may or may not stand on
    std::array<std::int8_t, kCells * 4> arrived_{};  // most tiles slid on arriving in a cell and direction; -1 never
    std::vector<int> work_;                           // cell * 4 + direction to go on from
    bool watch_ = false;                              // reachesGoal: stop once the goal may be reached
    bool lit_ = false, unlit_ = false, fuel_ = false;  //   what was entered so far
};

}  // namespace slidora::solver
