#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/host.h"
#include "game/stage_file.h"
#include "game/state.h"

namespace slidora {

// The rules of one game on one stage. Owns the game state; reaches everything
// else through its host.
class Game {
public:
    explicit Game(GameHost& host) : host_(host) {}

    GameState s;

    // Resets the state and loads a stage file; on failure the reset stays done and
    // the reason comes back in error.
    bool LoadStage(const std::string& path, std::string* error);
    // Writes the current stage file anew with the loaded board and the given best score, when
    // the file is still the game's own and holds a lower score (see saveBestScore). A failure, or a
    // file left alone, is reported through the host; the game goes on. True when written.
    bool SaveStage(std::int32_t bestScore);

    void MoveHero();      // one whole slide in s.Direction
    void SpringJump();    // the flight from a spring to the landing marker
    void SettleSuccess(); // the goal was found ahead
    void GameOver();      // the hero was crushed; run from the frame composition

    std::int32_t successScore() const { return 1000 + 200 * s.BottleCount - s.TotalTiles; }
    std::int32_t failureScore() const { return 200 * s.BottleCount - s.TotalTiles; }
    // "Better" is strictly greater: an equal score is no new best.
    static bool isBetter(std::int32_t score, std::int32_t best) { return score > best; }

    // Off for headless checks: the settlements still decide, but never write the stage file.
    bool stageWrites = true;
    // The best score any game on this stage can end with, when it is known (the solver proved it
    // and the stage list kept it): the result screens show it as the target. The rules never use it.
    std::optional<std::int32_t> provenBest;
    // What the last settlement of this object decided: its score and whether it beat the best score.
    // The success score is taken when the goal is found; the hidden rest of the slide changes no score.
    struct Settlement {
        bool done = false;
        std::int32_t score = 0;
        bool better = false;
    };
    Settlement settlement;

    const std::string& stagePath() const { return stagePath_; }
    const StageData& stage() const { return stage_; }

    GameHost& host() { return host_; }

private:
    GameHost& host_;
    std::string stagePath_;  // the current stage file: ReTry reads it, the settlements write it
    StageData stage_;        // the file as loaded, for writing back
    std::string leftAloneTold_;  // the stage file the player was told keeps no best score
};

}  // namespace slidora
