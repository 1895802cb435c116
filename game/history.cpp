#include "game/history.h"

#include "game/replay.h"

namespace slidora {

namespace {

char letterOf(std::int32_t direction) {
    switch (direction) {
    case dirUp: return 'U';
    case dirDown: return 'D';
    case dirLeft: return 'L';
    case dirRight: return 'R';
    default: return 0;
    }
}

// A slide against the obstacle the hero rests at moves nothing (a held key makes many): no step
// of the route, nothing to take back. At most it brings a remark, which stays.
bool movedNothing(const GameState& before, const GameState& after) {
    GameState same = after;
    same.Direction = before.Direction;
    same.Blocked = before.Blocked;
    same.SlideTiles = before.SlideTiles;
    same.StoveNoKerosene = before.StoveNoKerosene;
    return same == before;
}

}  // namespace

void PlayHistory::clear() {
    before_.clear();
    route_.clear();
    undone_.clear();
}

void PlayHistory::play(Game& game, std::int32_t direction, Timeline* timeline) {
    if (letterOf(direction) == 0 || !game.inPlay()) return;
    if (slide(game, direction, timeline)) undone_.clear();
}

bool PlayHistory::slide(Game& game, std::int32_t direction, Timeline* timeline) {
    before_.push_back(game.state());
    route_ += letterOf(direction);
    game.MoveHero(direction, timeline);
    if (movedNothing(before_.back(), game.state())) {
        before_.pop_back();
        route_.pop_back();
        return false;
    }

    const Game::Settlement& end = game.settlement();
    if (!end.done) return true;
    const GameState& s = game.state();
    const bool hinted = s.HintUsed == 1;
    // A game without help that equals the best score may replace a helped one's route.
    const bool equalsBest = !end.better && !hinted && s.KeepsBest == 1 && end.score == s.BestScore;
    if (!end.written && !equalsBest) return true;
    // The stage file holds the new best score now; its route goes beside it.
    const ReplaySaveResult saved = saveReplay(game.stagePath(), {route_, end.score, hinted});
    if (saved.outcome == ReplaySave::LeftAlone) {
        // Said once per file, as for a stage file left alone.
        const std::string replay = replayPathOf(game.stagePath());
        if (replayLeftAloneTold_ == replay) return true;
        replayLeftAloneTold_ = replay;
    }
    if (!saved.message.empty() && timeline) timeline->writeFailed(saved.message);
    return true;
}

bool PlayHistory::canUndo(const Game& game) const {
    const GameState& s = game.state();
    return !before_.empty() && s.StageLoaded == 1 && s.GoalReached == 0;
}

bool PlayHistory::undo(Game& game) {
    if (!canUndo(game)) return false;
    game.TakeBack(before_.back());
    before_.pop_back();
    undone_ += route_.back();
    route_.pop_back();
    return true;
}

bool PlayHistory::canRedo(const Game& game) const { return !undone_.empty() && game.inPlay(); }

bool PlayHistory::redo(Game& game, Timeline* timeline) {
    if (!canRedo(game)) return false;
    const char letter = undone_.back();
    undone_.pop_back();
    const std::int32_t direction = letter == 'U' ? dirUp : letter == 'D' ? dirDown : letter == 'L' ? dirLeft : dirRight;
    slide(game, direction, timeline);
    return true;
}

}  // namespace slidora
