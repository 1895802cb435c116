#include "solver/solver_step.h"

#include <algorithm>

namespace slidora::solver {

Stepper::Stepper(const Layout& layout) : layout_(layout) { rules_.state() = layout.root(); }

void Stepper::stand(const Position& here, std::int32_t tiles) {
    here_ = here;
    tiles_ = tiles;
    layout_.write(here_, tiles_, rules_.state());
    total_ = rules_.state().TotalTiles;
}

MoveOutcome Stepper::move(int d, Position& next, std::int32_t& paid) {
    GameState& s = rules_.state();
    const MoveOutcome outcome = rules_.move(kDirections[d]);
    paid = s.TotalTiles - total_;

    // The items it took: their cells no longer show them.
    const BoardArray& root = layout_.root().Board;
    next.hero = heroCell(s);
    next.taken = here_.taken;
    changed_.clear();
    for (int i = 0; i < layout_.itemCount(); ++i) {
        if ((here_.taken[i / 64] >> (i % 64)) & 1u) continue;
        const int cell = layout_.itemCell(i);
        if (at(s.Board, cell) == at(root, cell)) continue;
        next.taken[i / 64] |= std::uint64_t{1} << (i % 64);
        changed_.push_back(cell);
    }
    // The snowman it pushed: one cell on in the move's direction, where there was floor.
    next.snowmen = here_.snowmen;
    pushedFrom_ = pushedTo_ = -1;
    whole_ = false;
    for (int& cell : next.snowmen) {
        if (at(s.Board, cell) == tcSnowman) continue;
        const int to = stepFrom(cell, d);
        if (pushedFrom_ >= 0 || to < 0 || at(s.Board, to) != tcSnowman ||
            std::find(here_.snowmen.begin(), here_.snowmen.end(), to) != here_.snowmen.end()) {
            whole_ = true;
            break;
        }
        pushedFrom_ = cell;
        pushedTo_ = to;
        cell = to;
    }
    if (whole_) {
        next = layout_.read(s);
    } else if (pushedFrom_ >= 0) {
        std::sort(next.snowmen.begin(), next.snowmen.end());  // board order, as the layout reads them
    }
    restore();
    return outcome;
}

void Stepper::restore() {
    GameState& s = rules_.state();
    if (whole_) {
        layout_.write(here_, tiles_, s);
        return;
    }
    if (pushedFrom_ >= 0) {
        at(s.Board, pushedTo_) = tcFloor;  // a push only ever moves a snowman onto floor
        at(s.Board, pushedFrom_) = tcSnowman;
    }
    for (int cell : changed_) at(s.Board, cell) = at(layout_.root().Board, cell);
    layout_.writeCounters(here_, tiles_, s);
}

}  // namespace slidora::solver
