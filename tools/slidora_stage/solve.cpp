/*
 * Turns the command line into search options, loads the stage, runs solvePosition on its starting
 * state and prints the report as one line of JSON. Usage errors return 2 and a stage that does not
 * load returns 1, both before the search begins. A search that stops early still returns 0, so a
 * caller has to read "proven_optimal" and "stopped_by" to know how far to rely on the answer.
 */
#include <charconv>
#include <chrono>
#include <iostream>
#include <sstream>

#include "core/game.h"
#include "solver/solver.h"
#include "tools/slidora_stage/commands.h"
#include "tools/slidora_stage/options.h"

namespace slidora::tool {

namespace {

// An absent end prints as JSON null, so it cannot be mistaken for a score of 0.
void printScore(std::ostream& out, const std::optional<SolvedEnd>& end) {
    if (end)
        out << end->score;
    else
        out << "null";
}

void printNumber(std::ostream& out, const std::optional<std::int32_t>& n) {
    if (n)
        out << *n;
    else
        out << "null";
}

// The names carry their own JSON quotes, because null has to be printed without any.
const char* stopName(SolveStop stop) {
    switch (stop) {
    case SolveStop::None: return "null";
    case SolveStop::StateBound: return "\"max-states\"";
    case SolveStop::MemoryBound: return "\"memory\"";
    case SolveStop::OutOfMemory: return "\"out of memory\"";
    case SolveStop::Cancelled: return "\"cancelled\"";
    case SolveStop::TimeBound: return "\"time\"";
    }
    return "null";
}

// The shift divides by 1,048,576 and rounds down: 1,572,864 bytes print as "1 MiB".
std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// slidora-stage solve STAGE [--max-states N] [--threads N] [--seconds N]: the best score any game
// on the stage can end with, and whether and how well it can be cleared, as one JSON object. It
// searches on every core unless told otherwise; the answers are the same for any number of
// threads. Given seconds, a search still running then ends with the best found and its bounds.
int runSolve(const std::vector<std::string>& args) {
    const char* usage =
        "usage: slidora-stage solve STAGE [--max-states N] [--threads N] [--seconds N]   (N: a positive whole number)\n";
    std::string stage;
    // Zero stands for "not given". No user can enter it, since parseCount refuses 0.
    std::uint64_t maxStates = 0, threads = 0, seconds = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--max-states" || args[i] == "--threads" || args[i] == "--seconds") {
            // A reference to the chosen variable lets one branch parse all three options; the
            // limits below compare addresses to tell which one it is.
            std::uint64_t& value = args[i] == "--threads" ? threads : args[i] == "--seconds" ? seconds : maxStates;
            // The test for a missing value comes first, so args[i + 1] is never read past the end.
            if (i + 1 == args.size() || !parseCount(args[i + 1], &value)) {
                std::cerr << "slidora-stage solve: " << countProblem(args[i], i + 1 < args.size() ? args[i + 1] : "")
                          << '\n' << usage;
                return 2;
            }
            // The limit also keeps the later cast to unsigned from cutting the number short.
            if (&value == &threads && value > 1024) {
                std::cerr << "slidora-stage solve: --threads needs a positive whole number of at most 1024\n" << usage;
                return 2;
            }
            // A steady clock that counts nanoseconds in 64 bits holds about 9.2e18 of them; this
            // limit adds at most 1e18, so the deadline cannot overflow.
            if (&value == &seconds && value > 1'000'000'000) {
                std::cerr << "slidora-stage solve: --seconds needs a positive whole number of at most 1000000000\n" << usage;
                return 2;
            }
            // Steps over the value, which would otherwise be taken for the stage.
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

    Game game;
    std::string error;
    if (!game.LoadStage(stage, &error)) {
        std::cerr << "slidora-stage solve: " << error << '\n';
        return 1;
    }

    SolveOptions options;
    options.threads = static_cast<unsigned>(threads);  // 0: one for each core
    // The deadline is a point in time counted from here, so loading the stage does not use up any
    // of the seconds.
    if (seconds != 0) options.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (maxStates != 0) {
        // A bound of its own may use the memory there is, but never more.
        options.maxBytes = availableSolverBytes();
        const std::uint64_t perState = solverBytesPerState(game.state());
        // Rounds down to whole positions: 1000 bytes at 64 each leave room for 15.
        const std::uint64_t room = options.maxBytes / perState;
        if (maxStates > room) {
            // The division tests for overflow before multiplying; a product beyond 64 bits is
            // shown as the largest value instead of wrapping to a small one.
            const std::uint64_t wanted = maxStates > UINT64_MAX / perState ? UINT64_MAX : maxStates * perState;
            std::cerr << "slidora-stage solve: " << maxStates << " positions would take about " << mebibytes(wanted)
                      << ", more than the " << mebibytes(options.maxBytes)
                      << " of memory free for the search; searching at most " << room << " positions\n";
            // A request that is too large is lowered with a notice on standard error, not refused,
            // so standard output still holds only the JSON.
            maxStates = room;
        }
        options.maxStates = maxStates;
    }
    const SolveReport report = solvePosition(game.state(), options);

    const auto& best = report.best;
    // Has three outcomes: true, false, or empty when the search could not tell, which prints as
    // null.
    const std::optional<bool> clearable = report.clearable();
    std::ostringstream out;
    out << "{\"solvable\": " << (clearable ? (*clearable ? "true" : "false") : "null") << ", \"best_score\": ";
    printScore(out, best);
    out << ", \"result\": ";
    if (best)
        out << (best->result == PlayResult::Success ? "\"success\"" : "\"failure\"");
    else
        out << "null";
    // Without a best game the moves are an empty string, while the numbers beside them are null.
    out << ", \"moves\": \"" << (best ? best->moves : "") << "\", \"total_tiles\": ";
    if (best)
        out << best->totalTiles << ", \"bottles\": " << best->bottles;
    else
        out << "null, \"bottles\": null";
    out << ", \"best_success_score\": ";
    printScore(out, report.bestSuccess);
    out << ", \"success_moves\": \"" << (report.bestSuccess ? report.bestSuccess->moves : "") << '"'
        << ", \"states\": " << report.states << ", \"proven_optimal\": " << (report.provenOptimal ? "true" : "false")
        << ", \"upper_bound\": ";
    printNumber(out, report.upperBound);
    out << ", \"success_upper_bound\": ";
    printNumber(out, report.successUpperBound);
    out << ", \"stopped_by\": " << stopName(report.stop) << "}\n";
    std::cout << out.str();
    return 0;
}

}  // namespace slidora::tool
