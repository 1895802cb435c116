#include <array>
#include <iostream>
#include <sstream>
#include <utility>

#include "game/game.h"
#include "game/replay.h"
#include "game/solver.h"
#include "tools/slidora_stage/commands.h"

namespace slidora::tool {

namespace {

using Cell = std::pair<int, int>;  // row, column

constexpr std::size_t kCellsListed = 6;  // longer cell lists end in "and N more"
constexpr std::uint64_t kCheckStates = 250000;  // a quick look; "solve" searches further

constexpr std::array<const char*, 10> kTileNames = {"start", "stove", "lit stove", "floor",   "snowman",
                                                    "kerosene", "spring", "bottle", "landing", "pillar"};

std::string cellName(Cell c) {
    return "(row " + std::to_string(c.first) + ", column " + std::to_string(c.second) + ")";
}

std::string cellList(const std::vector<Cell>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size() && i < kCellsListed; ++i) text += (i ? ", " : "") + cellName(cells[i]);
    if (cells.size() > kCellsListed) text += " and " + std::to_string(cells.size() - kCellsListed) + " more";
    return text;
}

// A replay beside the stage, or given by itself: its moves must make exactly its score, and that
// score must be the stage's best score. Prints what was found; false for a replay that proves nothing.
bool checkReplayOf(const std::string& stagePath, const std::string& replayPath, bool mustExist, std::ostream& out) {
    std::string error;
    bool missing = false;
    if (!readReplayFile(replayPath, &error, &missing) && missing && !mustExist) return true;
    const ReplayCheck check = checkReplay(stagePath, replayPath);
    out << "  replay: " << (check.ok ? "ok: " : "mismatch: ") << check.message << '\n';
    return check.ok;
}

// Prints what the game reads from one stage file. False when the game would refuse it, or when its
// replay does not prove its best score.
bool checkOne(const std::string& path, const std::string& replayPath, bool replayGiven) {
    Game game;
    std::string error;
    if (!game.LoadStage(path, &error)) {
        std::cerr << "refused: " << error << '\n';
        return false;
    }
    const GameState& s = game.state();
    const StageData& stage = game.stage();

    std::array<int, 10> counts{};
    std::vector<Cell> starts, landings, springs, stoves, notDigits, openBorder;
    // The game's own scan order, column by column, so the last cell listed is the one that counts.
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row) {
            const std::int32_t v = stage.cells[row][column];
            if (isTileCode(v)) ++counts[v];
            if (v == tcStart) starts.emplace_back(row, column);
            if (v == tcLanding) landings.emplace_back(row, column);
            if (v == tcSpring) springs.emplace_back(row, column);
            if (v == tcStove || v == tcLitStove) stoves.emplace_back(row, column);
            if (!isTileCode(v)) notDigits.emplace_back(row, column);
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            if (border && v != tcPillar) openBorder.emplace_back(row, column);
        }

    std::ostringstream out;
    out << path << '\n';
    const std::string& score = stage.scoreText;
    out << "  best score: " << s.BestScore;
    if (score.empty())
        out << " (never finished)";
    else if (s.BestScore == -1 && score != "-1")
        out << " (the score field \"" << escapedText(score) << "\" is not a number)";
    out << '\n';
    if (!starts.empty())
        out << "  start: " << cellName(starts.back()) << ", pixel (" << s.HeroX << ", " << s.HeroY << ")\n";
    else
        out << "  start: none\n";
    if (!landings.empty())
        out << "  landing: " << cellName(landings.back()) << ", pixel (" << s.LandingX << ", " << s.LandingY << ")\n";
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
    if (clearable == false && !stoves.empty())
        warnings.push_back("the goal cannot be reached: no game on this stage can be cleared");
    if (starts.empty()) warnings.push_back("no start cell: the hero starts where the previous game left it");
    if (starts.size() > 1)
        warnings.push_back(std::to_string(starts.size()) + " start cells " + cellList(starts) + ": the hero starts on " +
                           cellName(starts.back()));
    if (landings.size() > 1)
        warnings.push_back(std::to_string(landings.size()) + " landing markers " + cellList(landings) +
                           ": springs throw to " + cellName(landings.back()));
    if (!springs.empty() && landings.empty())
        warnings.push_back("springs " + cellList(springs) + " but no landing marker: the springs act as floor");
    if (!springs.empty() && !landings.empty() && landings.back().first == 0)
        warnings.push_back("the landing marker is in the top row: a thrown hero lands without a fall");
    if (stoves.empty()) warnings.push_back("no stove: the stage cannot be won");
    if (!notDigits.empty()) {
        std::string w = std::to_string(notDigits.size()) + " cells are not digits and act as floor:";
        for (std::size_t i = 0; i < notDigits.size() && i < kCellsListed; ++i)
            w += (i ? ", " : " ") + cellName(notDigits[i]) + " \"" + stage.cellText[notDigits[i].first][notDigits[i].second] + "\"";
        if (notDigits.size() > kCellsListed) w += " and " + std::to_string(notDigits.size() - kCellsListed) + " more";
        warnings.push_back(w);
    }
    if (!openBorder.empty())
        warnings.push_back("the border is not all pillars: " + cellList(openBorder) +
                           " (beyond the board counts as pillar)");
    if (!stage.writeBackProblem.empty())
        warnings.push_back("the game keeps no best score in this file and leaves it as it is: " +
                           stage.writeBackProblem);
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
