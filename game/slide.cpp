#include <bitset>

#include "game/cells.h"
#include "game/game.h"

namespace slidora {

namespace {

constexpr int kStepPixels = 4;
constexpr int kStepsPerTile = kCellPixels / kStepPixels;
constexpr std::int32_t kPushAfter = 9;   // a push needs more than this many tiles before the hit
constexpr std::int32_t kCrushFrom = 15;  // a hit after this many tiles crushes the hero

// Moves the hero one tile on in five presented frames. False when a frame could not be drawn:
// the move then stops where it is, mid-tile, and the tile does not count.
bool animateTile(GameState& s, GameHost& host) {
    for (int step = 0; step < kStepsPerTile; ++step) {
        s.HeroX += kStepPixels * columnStep(s.Direction);
        s.HeroY += kStepPixels * rowStep(s.Direction);
        if (!host.compose(Frame::SlideStep)) return false;
        // After the goal the slide goes on unseen: the success screen stays up.
        if (s.EndPhase < 2) host.present();
    }
    return true;
}

}  // namespace

void Game::MoveHero() {
    const int dRow = rowStep(s.Direction), dColumn = columnStep(s.Direction);
    if (dRow == 0 && dColumn == 0) return;  // no direction, no move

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
            SpringJump();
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
            host_.cue(Cue::Kerosene);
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
            host_.cue(Cue::Bottle);
            break;
        default:
            break;
        }

        if (s.Blocked == 1) {
            host_.cue(Cue::WallEffect);
            host_.cue(Cue::Bump);
        }

        if (s.GoalReached == 1) {
            const std::int32_t before = s.EndPhase++;
            if (before == 0) SettleSuccess();
        }

        // A fast hit moves a snowman one cell on, if there is floor behind it.
        if (s.GoalReached == 0 && s.Blocked == 1 && s.SlideTiles > kPushAfter &&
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
                s.Blocked = 0;
            }
            s.SlideTiles = 0;
        } else {
            if (!animateTile(s, host_)) return;
            ++s.SlideTiles;
            ++s.TotalTiles;
        }
    } while (s.Blocked == 0);
}

}  // namespace slidora
