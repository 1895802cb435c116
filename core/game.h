#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/score.h"
#include "stage/stage_file.h"
#include "core/state.h"
#include "core/timeline.h"

namespace slidora {

namespace solver {
class HeadlessMove;
}

// The game is over: the goal was reached, or a crush has been settled.
inline bool gameEnded(const GameState& s) { return s.GoalReached == 1 || (s.Crushed == 1 && s.EndPhase >= 1); }

// The rules of one game on one stage, and the only code that changes the game state. Nothing here
// draws, plays or waits: a move is worked out at once, and whoever shows it reads the timeline.
class Game {
public:
    const GameState& state() const { return s_; }
    // Takes a whole state as it is: a search resumes from a stored position, a test from a made one.
    void restore(const GameState& state) { s_ = state; }

    // Loads a stage file and resets the game for it. A stage that cannot be read changes nothing:
    // the game, and the current stage file, stay as they were; the reason comes back in error.
    bool LoadStage(const std::string& path, std::string* error);
    // The same for a stage already read (or being edited); path is the file it came from, empty
    // for a stage that has no file.
    void LoadStageData(StageData stage, const std::string& path);

    // The new game is on screen: it is under way, unpaused, and waits for a direction.
    void StartPlay();
    // Back to a position this game held before one of its slides (see PlayHistory): board, hero,
    // items, counters and remarks as they were then. The pause and the best score a settlement has
    // already written stay as they are.
    void TakeBack(const GameState& before);
    void Pause();
    void Continue();

    // A game is under way and has not ended: it takes moves.
    bool inPlay() const { return s_.StageLoaded == 1 && s_.EndPhase == 0; }
    // The game is over: the goal was reached, or a crush has been settled.
    bool ended() const { return gameEnded(s_); }

    // One whole move in a direction: the slide, its spring flights, the success settlement when the
    // goal is found ahead, the failure settlement when it ends in a crush, and the hero at rest. With
    // a timeline, every frame, cue and pause of it is written there in order. Any direction but the
    // four does nothing.
    void MoveHero(std::int32_t direction, Timeline* timeline = nullptr);
    // The goal was found ahead: the score as the success screen shows it.
    void SettleSuccess(Timeline* timeline = nullptr);
    // The hero was crushed: the failure screen, the score, a better one kept as BestScore.
    void GameOver(Timeline* timeline = nullptr);

    // What the last settlement of this game decided. It writes nothing: a better score goes to
    // the stage file through BestScoreFiles (best_score.h), by whoever plays the game.
    struct Settlement {
        bool done = false;
        std::int32_t score = 0;
        bool better = false;
        // The tiles and bottles its result screen shows: a success counts neither the goal's tile
        // nor the unseen rest of the slide.
        std::int32_t tiles = 0, bottles = 0;
    };
    const Settlement& settlement() const { return settlement_; }

    const std::string& stagePath() const { return stagePath_; }
    const StageData& stage() const { return stage_; }

private:
    // The solver's searches play their moves on the game's own state, without copying it in and out.
    friend class solver::HeadlessMove;

    void SpringJump(Timeline* timeline);
    // One frame of the move: written down, and what showing it settles (see slide.cpp).
    void frame(Timeline* timeline, Shot shot);
    void animateTile(Timeline* timeline);
    void settle(std::int32_t score, bool better);

    GameState s_;
    Settlement settlement_;
    std::string stagePath_;  // the current stage file: ReTry reads it, the settlements write it
    StageData stage_;        // the file as loaded, for writing back
};

}  // namespace slidora
