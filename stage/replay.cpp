/*
 * Turns a route and its score into one line of text and back, keeps that line in a file beside the
 * stage, and proves it by playing it again. parseReplay is the gate for what is read:
 * readReplayFile uses it to load a route, and saveReplay uses it to decide whether an existing
 * file may be replaced. checkReplay reads through readReplayFile, then plays the route with
 * playMoves without writing anything.
 */
#include "stage/replay.h"

#include "stage/play_moves.h"
#include "stage/safe_file.h"
#include "stage/stage_file.h"
#include "stage/texts.h"

namespace slidora {

namespace {

// A route of a hundred thousand slides is far beyond any stage; this keeps a stray file from being read whole.
constexpr std::size_t kMaxReplayBytes = 1 << 20;

// A score as the game writes it: no sign but a minus, no leading zero, within 32 bits.
std::optional<std::int32_t> writtenScore(std::string_view text) {
    // Strict, so that each score has a single spelling: "0" and "-15" pass, while "-0", "007",
    // "+5" and "" do not.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // With at most ten digits the value cannot pass 9999999999, so the 64-bit sum below cannot
    // overflow.
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && (digits.size() > 1 || negative))) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    // Tested after the sign is applied, because the range is not symmetric: -2147483648 passes and
    // 2147483648 does not.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::string replayPathOf(const std::string& stagePath) { return stagePath + ".replay"; }

// The leading blank belongs to the mark, so cutting the mark off leaves the bare digits of the
// score.
constexpr std::string_view kHintedMark = " hint";

// Moves "UDL" with score 120 and a hint give "UDL 120 hint" and CR LF. parseReplay must accept
// whatever this writes, or saveReplay would later leave the game's own file alone.
std::string formatReplay(const Replay& replay) {
    return replay.moves + ' ' + std::to_string(replay.score) + (replay.hinted ? std::string(kHintedMark) : "") + "\r\n";
}

// Works inwards from both ends: the line ending goes first, then the moves up to the first blank,
// then the hint mark, and what remains must be the score alone.
std::optional<Replay> parseReplay(std::string_view bytes, std::string* reason) {
    const auto fail = [reason](std::string why) -> std::optional<Replay> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    // One line ending at most is removed. A second one stays in the score part and makes
    // writtenScore refuse the text.
    if (bytes.ends_with("\r\n"))
        bytes.remove_suffix(2);
    else if (bytes.ends_with('\n') || bytes.ends_with('\r'))
        bytes.remove_suffix(1);
    // The first blank parts moves from score, so the one inside the hint mark stays in the second
    // part: "UDL 120 hint" splits into "UDL" and "120 hint".
    const std::size_t blank = bytes.find(' ');
    if (blank == std::string_view::npos) return fail(gameText("Files", "リプレイではありません: 手順とスコアの間に空白がありません"));
    Replay replay;
    replay.moves = std::string(bytes.substr(0, blank));
    if (replay.moves.empty()) return fail(gameText("Files", "リプレイではありません: 手順がありません"));
    for (std::size_t i = 0; i < replay.moves.size(); ++i)
        if (!directionOfLetter(replay.moves[i]))
            return fail(withArguments(gameText("Files", "リプレイではありません: %1 手目の「%2」は"
                                                        " U, D, L, R のどれでもありません"),
                                      {std::to_string(i + 1), escapedText(std::string_view(replay.moves).substr(i, 1))}));
    std::string_view score = bytes.substr(blank + 1);
    // Replays written before hints were told have no mark: hint-free.
    if (score.ends_with(kHintedMark)) {
        replay.hinted = true;
        score.remove_suffix(kHintedMark.size());
    }
    // Any further blank or word is still in the text here and is refused as a non-digit, as in
    // "UDL  120" with two blanks.
    const auto value = writtenScore(score);
    if (!value)
        return fail(withArguments(gameText("Files", "リプレイではありません: スコア「%1」はゲームが書く形の数ではありません"),
                                  {escapedText(score)}));
    replay.score = *value;
    return replay;
}

std::optional<Replay> readReplayFile(const std::string& path, std::string* error, bool* missing) {
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    const auto bytes = readRegularFile(path, kMaxReplayBytes, &reason, &problem);
    // Set before the early return, so the caller gets an answer whether or not the read succeeded.
    if (missing) *missing = problem == ReadProblem::Missing;
    if (!bytes) {
        if (error) *error = path + ": " + reason;
        return std::nullopt;
    }
    auto replay = parseReplay(*bytes, &reason);
    if (!replay && error) *error = path + ": " + reason;
    return replay;
}

ReplaySaveResult saveReplay(const std::string& stagePath, const Replay& replay) {
    const std::string path = replayPathOf(stagePath);
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    // The old file is read before anything is written, since its content decides whether it may be
    // replaced.
    const auto old = readRegularFile(path, kMaxReplayBytes, &reason, &problem);
    // A missing file is the only read problem that leads on to a write; with any other, the
    // content is unknown and must not be lost.
    if (!old && problem != ReadProblem::Missing)
        return {ReplaySave::LeftAlone,
                withArguments(gameText("Files", "%1 はリプレイファイルとして読めないため、ベストスコアの手順を"
                                                "記録しませんでした。ファイルはそのままです。\n%2"),
                              {path, reason})};
    // With 500 kept, a new 400 changes nothing and a new 600 replaces it. At 500 each, the new
    // route is written only if the kept one is hinted and the new one is not; two hinted routes
    // leave the first in place.
    if (old) {
        const auto kept = parseReplay(*old);
        if (!kept)
            return {ReplaySave::LeftAlone,
                    withArguments(gameText("Files", "%1 はゲームが書くリプレイファイルの形ではないため、ベストスコアの"
                                                    "手順を記録しませんでした。ファイルはそのままです。"),
                                  {path})};
        // At the same score a game without help is the better record.
        if (kept->score > replay.score || (kept->score == replay.score && (!kept->hinted || replay.hinted)))
            return {ReplaySave::KeptBetter, {}};
    }
    if (!replaceOwnFileContent(path, formatReplay(replay), &reason))
        return {ReplaySave::Failed, withArguments(gameText("Files", "%1 に書き込めません\n%2"), {path, reason})};
    return {ReplaySave::Written, {}};
}

// Each test relies on those before it: the replay must parse, the stage must load, the game must
// end, and only then are the scores compared.
ReplayCheck checkReplay(const std::string& stagePath, const std::string& replayPath) {
    std::string error;
    const auto replay = readReplayFile(replayPath, &error);
    if (!replay) return {false, error};
    const auto played = playMoves(stagePath, replay->moves, false, &error);
    if (!played) return {false, error};
    const std::string moves = std::to_string(replay->moves.size()) + " moves";
    if (played->result == PlayResult::Playing || !played->score)
        return {false, "the " + moves + " do not end the game"};
    // parseReplay let only move letters through, so playMoves skipped none and a smaller count
    // means the game ended with moves left over.
    if (played->movesUsed != static_cast<int>(replay->moves.size()))
        return {false, "the game ends after move " + std::to_string(played->movesUsed) + " of " + moves};
    const std::string ending = played->result == PlayResult::Success ? "a clear" : "a crush";
    if (*played->score != replay->score)
        return {false, "the " + moves + " make " + ending + " scoring " + std::to_string(*played->score) +
                           ", not the replay's " + std::to_string(replay->score)};
    // A higher score fails as well: a replay that truly makes 900 does not prove a stage whose
    // best score is 800.
    if (replay->score != played->loadedBestScore)
        return {false, "the replay scores " + std::to_string(replay->score) + " but the stage's best score is " +
                           std::to_string(played->loadedBestScore)};
    return {true, moves + " make " + ending + " scoring " + std::to_string(replay->score) + ", the stage's best score"};
}

}  // namespace slidora
