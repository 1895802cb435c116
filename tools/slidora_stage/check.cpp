#include <array>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <utility>

#include "core/game.h"
#include "stage/stage_check.h"
#include "stage/replay.h"
#include "solver/solver.h"
#include "stage/texts.h"
#include "tools/slidora_stage/commands.h"

namespace slidora::tool {

namespace {

constexpr std::uint64_t kCheckStates = 250000;  // a quick look; "solve" searches further

constexpr std::array<const char*, 10> kTileNames = {"start", "stove", "lit stove", "floor",   "snowman",
                                                    "kerosene", "spring", "bottle", "landing", "pillar"};

// A file name as the report shows it: as it is, or, when it holds a line break or another control
// character that would break the report's lines, quoted with those escaped.
std::string shownName(const std::string& path) {
    if (escapedText(path) == path) return path;
    std::string quoted = "\"";
    for (const char c : escapedText(path)) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A message with the names in it as the report shows them.
std::string withShownNames(std::string message, std::initializer_list<std::string_view> paths) {
    for (const std::string_view path : paths) {
        const std::string shown = shownName(std::string(path));
        if (shown == path) continue;
        for (std::size_t at = message.find(path); at != std::string::npos; at = message.find(path, at + shown.size()))
            message.replace(at, path.size(), shown);
    }
    return message;
}

// A replay beside the stage, or given by itself: its moves must make exactly its score, and that
// score must be the stage's best score. Prints what was found; false for a replay that proves nothing.
bool checkReplayOf(const std::string& stagePath, const std::string& replayPath, bool mustExist, std::ostream& out) {
    std::string error;
    bool missing = false;
    if (!readReplayFile(replayPath, &error, &missing) && missing && !mustExist) return true;
    const ReplayCheck check = checkReplay(stagePath, replayPath);
    out << "  replay: " << (check.ok ? "ok: " : "mismatch: ") << withShownNames(check.message, {replayPath, stagePath})
        << '\n';
    return check.ok;
}

// Prints what the game reads from one stage file. False when the game would refuse it, or when its
// replay does not prove its best score.
bool checkOne(const std::string& path, const std::string& replayPath, bool replayGiven) {
    Game game;
    std::string error;
    if (!game.LoadStage(path, &error)) {
        std::cerr << "refused: " << withShownNames(error, {path}) << '\n';
        return false;
    }
    const GameState& s = game.state();
    const StageData& stage = game.stage();

    const StageCells cells = findStageCells(stage);
    const auto& counts = cells.counts;

    std::ostringstream out;
    out << shownName(path) << '\n';
    const std::string& score = stage.scoreText;
    out << "  best score: " << s.BestScore;
    if (score.empty())
        out << " (never finished)";
    else if (s.BestScore == -1 && score != "-1")
        out << " (the score field \"" << escapedText(score) << "\" is not a number)";
    out << '\n';
    if (!cells.starts.empty())
        out << "  start: " << cellName(cells.starts.back()) << ", pixel (" << s.HeroX << ", " << s.HeroY << ")\n";
    else
        out << "  start: none\n";
    if (!cells.landings.empty())
        out << "  landing: " << cellName(cells.landings.back()) << ", pixel (" << s.LandingX << ", " << s.LandingY << ")\n";
    else
        out << "  landing: none\n";
    out << "  tiles:";
    for (std::size_t code = 0; code < counts.size(); ++code)
        out << (code ? ", " : " ") << code << ' ' << kTileNames[code] << ' ' << counts[code];
    out << '\n';

    std::vector<std::string> warnings;
    const SolveReport solved = solveStage(s, kCheckStates);
    const std::optional<bool> clearable = solved.clearable();
    const std::string stopped = "the search stopped at " + std::to_string(solved.states) + " positions";
    if (solved.bestSuccess) {
        out << "  clear: yes, best success score " << solved.bestSuccess->score;
        if (solved.provenOptimal)
            out << " (proven)";
        else
            out << " found before " << stopped << "; none scores more than " << *solved.successUpperBound;
        out << '\n';
    } else if (clearable == false) {
        out << "  clear: no\n";
    } else {
        out << "  clear: unknown: no clear found before " << stopped << '\n';
    }
    if (clearable == false && !cells.stoves.empty())
        warnings.push_back(gameText("Checks", "ゴールに届きません: このステージはどう遊んでもクリアできません"));
    for (std::string& w : stageWarnings(stage, cells)) warnings.push_back(std::move(w));
    for (const std::string& w : warnings) out << "  warning: " << w << '\n';
    const bool replayOk = checkReplayOf(path, replayPath, replayGiven, out);
    std::cout << out.str();
    return replayOk;
}

}  // namespace

// slidora-stage check FILE...: exit 1 when the game would refuse any of the files, or a replay
// (NAME.ST2.replay beside a stage, or named itself) does not prove its stage's best score.
int runCheck(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << "usage: slidora-stage check FILE...\n";
        return 2;
    }
    bool allUsable = true;
    constexpr std::string_view kReplay = ".replay";
    for (const std::string& path : args) {
        const bool replayGiven = path.ends_with(kReplay) && path.size() > kReplay.size();
        const std::string stage = replayGiven ? path.substr(0, path.size() - kReplay.size()) : path;
        allUsable = checkOne(stage, replayGiven ? path : replayPathOf(stage), replayGiven) && allUsable;
    }
    return allUsable ? 0 : 1;
}

}  // namespace slidora::tool
