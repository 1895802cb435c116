#include <bitset>

#include "core/cells.h"
#include "core/game.h"
#include "core/rule_numbers.h"

namespace slidora {

namespace {

constexpr int kStepPixels = 4;
constexpr int kStepsPerTile = kCellPixels / kStepPixels;

}  // namespace

void Game::frame(Timeline* timeline, Shot shot) {
    GameState& s = s_;
    // After the goal the slide goes on unseen: the success screen stays up.
    if (timeline) timeline->frame(shot, s, s.EndPhase < 2);
    // What a frame has shown is settled with it: at the goal the earlier remarks are done with.
    if (s.GoalReached == 1) {
        s.StoveNoKerosene = 0;
        s.BottleJustTaken = 0;
    }
}

// Moves the hero one tile on, in five steps of four pixels.
void Game::animateTile(Timeline* timeline) {
    for (int step = 0; step < kStepsPerTile; ++step) {
        s_.HeroX += kStepPixels * columnStep(s_.Direction);
        s_.HeroY += kStepPixels * rowStep(s_.Direction);
        frame(timeline, Shot::SlideStep);
    }
}

void Game::MoveHero(std::int32_t direction, Timeline* timeline) {
    GameState& s = s_;
    const int dRow = rowStep(direction), dColumn = columnStep(direction);
    if (dRow == 0 && dColumn == 0) return;  // no direction, no move

    s.Direction = direction;
    s.Blocked = 0;
    s.SlideTiles = 0;
    // A landing marker in line with its own spring would throw the hero round the same loop
    // for ever; a spring throws at most once per move, and meeting it again ends the move on it.
    std::bitset<kBoardSize * kBoardSize> threwThisMove;

    do {
        int row = heroRow(s), column = heroColumn(s);

        if (cellAt(s.Board, row, column) == tcSpring && hasLandingMarker(s)) {
            const int spring = row * kBoardSize + column;
            if (threwThisMove[spring]) {
                s.Blocked = 1;
                s.SlideTiles = 0;
                break;
            }
            threwThisMove[spring] = true;
            SpringJump(timeline);
            row = heroRow(s);
            column = heroColumn(s);
        }

        const int aheadRow = row + dRow, aheadColumn = column + dColumn;
        switch (cellAt(s.Board, aheadRow, aheadColumn)) {
        case tcSnowman:
        case tcPillar:
            s.Blocked = 1;
            break;
        case tcKerosene:
            s.HasKerosene = 1;
            s.KeroseneJustTaken = 1;
            s.BottleJustTaken = 0;
            s.Board[aheadRow][aheadColumn] = tcFloor;
            if (timeline) timeline->cue(Cue::Kerosene);
            break;
        case tcStove:
            s.StoveNoKerosene = 1;
            if (s.HasKerosene == 1) s.GoalReached = 1;
            break;
        case tcLitStove:
            s.GoalReached = 1;
            break;
        case tcBottle:
            ++s.BottleCount;
            s.BottleJustTaken = 1;
            s.KeroseneJustTaken = 0;
            s.Board[aheadRow][aheadColumn] = tcFloor;
            if (timeline) timeline->cue(Cue::Bottle);
            break;
        default:
            break;
        }

        if (s.Blocked == 1 && timeline) {
            timeline->cue(Cue::WallEffect);
            timeline->cue(Cue::Bump);
        }

        if (s.GoalReached == 1) {
            const std::int32_t before = s.EndPhase++;
            if (before == 0) SettleSuccess(timeline);
        }

        // A fast hit moves a snowman one cell on, if there is floor behind it.
        if (s.GoalReached == 0 && s.Blocked == 1 && s.SlideTiles >= kPushFrom &&
            cellAt(s.Board, aheadRow, aheadColumn) == tcSnowman &&
            cellAt(s.Board, aheadRow + dRow, aheadColumn + dColumn) == tcFloor) {
            s.Board[aheadRow][aheadColumn] = tcFloor;
            s.Board[aheadRow + dRow][aheadColumn + dColumn] = tcSnowman;
            s.Blocked = 0;
            s.SlideTiles = 0;
        }

        if (s.Blocked == 1) {
            // The crushed hero stays put; one more tile step meets the obstacle again and ends the move.
            if (s.SlideTiles >= kCrushFrom) {
                s.Crushed = 1;
                s.CrushSlide = s.SlideTiles;
                s.Blocked = 0;
            }
            s.SlideTiles = 0;
        } else {
            animateTile(timeline);
            ++s.SlideTiles;
            ++s.TotalTiles;
        }
    } while (s.Blocked == 0);

    // The move is over: the game waits for the next direction, or settles the crush. Once the goal
    // was passed nothing more is shown, and a crush on the unseen rest of the slide settles nothing.
    s.Direction = dirWaiting;
    if (s.EndPhase >= 2) return;
    if (s.Crushed == 1)
        GameOver(timeline);
    else
        frame(timeline, Shot::Rest);
}

}  // namespace slidora
