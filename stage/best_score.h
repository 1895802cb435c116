#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/game.h"
#include "stage/stage_file.h"

namespace slidora {

// A new best score to keep: the stage file written anew with it, and the route that made it beside.
struct BestScoreWrite {
    std::string stagePath;
    StageData stage;  // as loaded, with the board the game started from
    std::int32_t score = 0;
    std::string route;  // letters U D L R; empty for none, and then no replay is written
    bool hinted = false;  // a hint helped the game: its replay says so
    // The score equals the kept best and no hint helped: only the route goes, in place of a helped one.
    bool replayOnly = false;
};

// How it went. message is what the player must be told, empty for nothing: a file left alone is
// told once, one that already holds this score or a better one not at all.
struct BestScoreKept {
    bool written = false;  // the stage file holds the new best score now
    std::string message;
};

// Writes best scores and their replays, remembering what the player was already told.
class BestScoreFiles {
public:
    BestScoreKept keep(const BestScoreWrite& write);

private:
    std::string stageLeftAloneTold_, replayLeftAloneTold_;
};

// The game's stage file written anew with the loaded board and this best score.
BestScoreWrite stageWriteOf(const Game& game, std::int32_t score, const std::string& route = {});
// The write a game's last settlement calls for: when it decided a better score on a stage file, or
// the route alone when a game without help equals the best (it takes the place of a helped route).
// The rules decide; whoever plays the game writes, through BestScoreFiles, after the move.
// hinted: the player asked for a hint in this game, which the replay keeps.
std::optional<BestScoreWrite> bestScoreWriteOf(const Game& game, const std::string& route, bool hinted = false);

}  // namespace slidora
