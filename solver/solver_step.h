#pragma once

// Moves from one position in every direction, through the rules' own move, without rebuilding
// the board for each: a move changes only the items it takes and the one snowman it may push,
// so after it the position is read from those cells and the board is put back from them.

#include <cstdint>
#include <vector>

#include "solver/solver_layout.h"
#include "solver/solver_rules.h"

namespace slidora::solver {

class Stepper {
public:
    // The state holds the root's landing marker and all else no move changes.
    explicit Stepper(const Layout& layout);

    // The position the next moves start from, with tiles moved since the root.
    void stand(const Position& here, std::int32_t tiles);
    // Plays a move (direction index 0..3) from the position stood on. When the game goes on, next
    // holds the position after it and paid its tiles. The position stood on is back afterwards.
    MoveOutcome move(int d, Position& next, std::int32_t& paid);

private:
    void restore();

    const Layout& layout_;
    HeadlessMove rules_;
    Position here_;
    std::int32_t tiles_ = 0, total_ = 0;
    std::vector<int> changed_;    // cells the last move emptied of their items
    int pushedFrom_ = -1, pushedTo_ = -1;
    bool whole_ = false;          // the last move did something else: the board is written anew
};

}  // namespace slidora::solver
