#include "solver/solver_outlook.h"

#include <algorithm>

#include "core/cells.h"
#include "core/rule_numbers.h"

namespace slidora::solver {

OutlookFinder::OutlookFinder(const GameState& root) {
    const bool springsThrow = hasLandingMarker(root);
    if (springsThrow) landing_ = root.LandingY / kCellPixels * kBoardSize + root.LandingX / kCellPixels;
    for (int cell = 0; cell < kCells; ++cell) {
        const std::int32_t v = at(root.Board, cell);
        if (v == tcPillar) pillars_.add(cell);
        if (v == tcSpring && springsThrow) springs_.add(cell);
        // Snowmen are only ever pushed onto floor; items become floor once taken, and a
        // snowman's own cell once it has left.
        if (v == tcFloor || v == tcBottle || v == tcKerosene || v == tcSnowman) pushable_.add(cell);
        if (v == tcLitStove) litStoves_.add(cell);
        if (v == tcStove) unlitStoves_.add(cell);
        if (v == tcKerosene) kerosene_.add(cell);
    }
}

Outlook OutlookFinder::find(int hero, const CellMask& snowmen) {
    watch_ = false;
    run(hero, snowmen);
    out_.snowmen = solid_;
    out_.snowmen |= maybe_;
    return out_;
}

bool OutlookFinder::reachesGoal(int hero, const CellMask& snowmen, bool keroseneHeld) {
    watch_ = true;
    lit_ = unlit_ = false;
    fuel_ = keroseneHeld;
    run(hero, snowmen);
    return lit_ || (unlit_ && fuel_);
}

void OutlookFinder::run(int hero, const CellMask& snowmen) {
    out_ = {};
    solid_ = snowmen;
    maybe_ = {};
    arrived_.fill(-1);
    work_.clear();
    rest(hero);
    while (!work_.empty()) {
        if (watch_ && (lit_ || (unlit_ && fuel_))) return;
        const int state = work_.back();
        work_.pop_back();
        advance(state / 4, state % 4, arrived_[state]);
    }
}

void OutlookFinder::rest(int cell) {
    if (out_.rests.has(cell)) return;
    out_.rests.add(cell);
    for (int d = 0; d < 4; ++d) arrive(cell, d, 0);
}

void OutlookFinder::arrive(int cell, int direction, int tiles) {
    // More tiles slid allow all that fewer allow and more (a push, a crush), so only the most count.
    std::int8_t& most = arrived_[cell * 4 + direction];
    if (tiles <= most) return;
    most = static_cast<std::int8_t>(tiles);
    work_.push_back(cell * 4 + direction);
}

// One tile step of the relaxed slide, from a cell in a direction with tiles slid so far.
void OutlookFinder::advance(int cell, int direction, int tiles) {
    if (springs_.has(cell)) {
        // Thrown to the marker, the slide goes on from there; met again in the same move, the
        // spring stops the hero on it.
        rest(cell);
        arrive(landing_, direction, 0);
        return;
    }
    const int ahead = stepFrom(cell, direction);
    if (ahead < 0 || pillars_.has(ahead)) {
        rest(cell);
        if (tiles >= kCrushFrom) out_.crush = true;
        return;
    }
    const int behind = stepFrom(ahead, direction);
    if (solid_.has(ahead)) {
        rest(cell);
        if (tiles >= kCrushFrom) out_.crush = true;
        if (tiles < kPushFrom || !canPushTo(behind)) return;
        // This snowman can move after all: from now on its cell may be empty.
        solid_.remove(ahead);
        maybe_.add(ahead);
        recheck(ahead, 1);
        recheck(ahead, 2);
        mayStand(behind);
        return;  // the recheck goes on through the cell
    }
    if (maybe_.has(ahead)) {
        rest(cell);
        if (tiles >= kCrushFrom) out_.crush = true;
        if (tiles >= kPushFrom && canPushTo(behind)) mayStand(behind);
    }
    out_.entered.add(ahead);
    if (watch_) {
        lit_ = lit_ || litStoves_.has(ahead);
        unlit_ = unlit_ || unlitStoves_.has(ahead);
        fuel_ = fuel_ || kerosene_.has(ahead);
    }
    arrive(ahead, direction, std::min(tiles + 1, kCrushFrom));
}

void OutlookFinder::mayStand(int cell) {
    if (maybe_.has(cell)) return;
    maybe_.add(cell);
    recheck(cell, 1);
}

// A cell's role changed: the steps that looked at it, from stepsBack cells before it, go again.
void OutlookFinder::recheck(int cell, int stepsBack) {
    for (int d = 0; d < 4; ++d) {
        int from = cell;
        for (int k = 0; k < stepsBack && from >= 0; ++k) from = stepFrom(from, d ^ 1);
        if (from >= 0 && arrived_[from * 4 + d] >= 0) work_.push_back(from * 4 + d);
    }
}

}  // namespace slidora::solver
