#pragma once

// The route of a stage's best game, kept beside the stage as NAME.ST2.replay: one line, the moves
// as the letters U D L R, a blank, the score, then " hint" when a hint helped the game, CR LF. The
// stage file itself does not change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace slidora {

struct Replay {
    std::string moves;
    std::int32_t score = 0;
    bool hinted = false;  // the player asked for a hint in the game
};

std::string replayPathOf(const std::string& stagePath);
std::string formatReplay(const Replay& replay);
// A replay as the game writes it (a line ending of CR LF, LF, CR or none is accepted); nullopt with
// the reason for anything else.
std::optional<Replay> parseReplay(std::string_view bytes, std::string* reason = nullptr);

// Reads a replay file (a regular file of modest size). missing tells a file that is not there.
std::optional<Replay> readReplayFile(const std::string& path, std::string* error, bool* missing = nullptr);

// Keeps a new best game's route beside its stage. The replay file is written when it is missing, is
// a replay of a lower score, or of the same score helped by a hint where this game was not; a file
// that is not a replay the game writes is left alone. Every
// step is checked and a failed write leaves the old file whole.
enum class ReplaySave { Written, KeptBetter, LeftAlone, Failed };
struct ReplaySaveResult {
    ReplaySave outcome = ReplaySave::Failed;
    std::string message;  // for the player, for LeftAlone and Failed
};
ReplaySaveResult saveReplay(const std::string& stagePath, const Replay& replay);

// Whether a replay proves its stage's best score: its moves, played by the rules from the stage's
// start, end the game with exactly its score, and that score is the stage file's best score.
struct ReplayCheck {
    bool ok = false;
    std::string message;  // what was found, one line
};
ReplayCheck checkReplay(const std::string& stagePath, const std::string& replayPath);

}  // namespace slidora
