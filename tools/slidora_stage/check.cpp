#include <array>
#include <iostream>
#include <sstream>
#include <utility>

#include "game/game.h"
#include "game/stage_check.h"
#include "game/solver.h"
#include "tools/slidora_stage/commands.h"

namespace slidora::tool {

namespace {

constexpr std::uint64_t kCheckStates = 250000;  // a quick look; "solve" searches further

constexpr std::array<const char*, 10> kTileNames = {"start", "stove", "lit stove", "floor",   "snowman",
                                                    "kerosene", "spring", "bottle", "landing", "pillar"};

// Prints what the game reads from one stage file. False when the game would refuse it.
bool checkOne(const std::string& path) {
    Game game;
    std::string error;
    if (!game.LoadStage(path, &error)) {
        std::cerr << "refused: " << error << '\n';
        return false;
    }
    const GameState& s = game.state();
    const StageData& stage = game.stage();

    const StageCells cells = findStageCells(stage);
    const auto& counts = cells.counts;

    std::ostringstream out;
    out << path << '\n';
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
        warnings.push_back("the goal cannot be reached: no game on this stage can be cleared");
    for (std::string& w : stageWarnings(stage, cells)) warnings.push_back(std::move(w));
    for (const std::string& w : warnings) out << "  warning: " << w << '\n';
    std::cout << out.str();
    return true;
}

}  // namespace

// slidora-stage check FILE...: exit 1 when the game would refuse any of the files.
int runCheck(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << "usage: slidora-stage check FILE...\n";
        return 2;
    }
    bool allUsable = true;
    for (const std::string& path : args) allUsable = checkOne(path) && allUsable;
    return allUsable ? 0 : 1;
}

}  // namespace slidora::tool
