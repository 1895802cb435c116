#include <iostream>
#include <sstream>

#include "game/solver.h"
#include "tools/slidora_stage/commands.h"
#include "tools/slidora_stage/options.h"

namespace slidora::tool {

namespace {

void printScore(std::ostream& out, const std::optional<SolvedEnd>& end) {
    if (end)
        out << end->score;
    else
        out << "null";
}

}  // namespace

// slidora-stage solve STAGE [--max-states N]: the best score any game on the stage can end with,
// and whether and how well it can be cleared, as one JSON object.
int runSolve(const std::vector<std::string>& args) {
    const char* usage = "usage: slidora-stage solve STAGE [--max-states N]   (N: a positive whole number)\n";
    std::string stage;
    std::uint64_t maxStates = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--max-states") {
            if (i + 1 == args.size() || !parseCount(args[i + 1], &maxStates)) {
                std::cerr << "slidora-stage solve: --max-states needs a positive whole number\n" << usage;
                return 2;
            }
            ++i;
        } else if (stage.empty() && !args[i].starts_with("--")) {
            stage = args[i];
        } else {
            std::cerr << "slidora-stage solve: unexpected \"" << args[i] << "\"\n" << usage;
            return 2;
        }
    }
    if (stage.empty()) {
        std::cerr << usage;
        return 2;
    }

    std::string error;
    const auto report = solveStageFile(stage, maxStates, &error);
    if (!report) {
        std::cerr << "slidora-stage solve: " << error << '\n';
        return 1;
    }

    const auto& best = report->best;
    std::ostringstream out;
    out << "{\"solvable\": " << (report->bestSuccess ? "true" : "false") << ", \"best_score\": ";
    printScore(out, best);
    out << ", \"result\": ";
    if (best)
        out << (best->result == PlayResult::Success ? "\"success\"" : "\"failure\"");
    else
        out << "null";
    out << ", \"moves\": \"" << (best ? best->moves : "") << "\", \"total_tiles\": ";
    if (best)
        out << best->totalTiles << ", \"bottles\": " << best->bottles;
    else
        out << "null, \"bottles\": null";
    out << ", \"best_success_score\": ";
    printScore(out, report->bestSuccess);
    out << ", \"success_moves\": \"" << (report->bestSuccess ? report->bestSuccess->moves : "") << '"'
        << ", \"states\": " << report->states << ", \"proven_optimal\": " << (report->provenOptimal ? "true" : "false")
        << "}\n";
    std::cout << out.str();
    return 0;
}

}  // namespace slidora::tool
