/*
 * Turns solver reports into advice: a whole route, the next slide, or whether the stove is in
 * reach. Each question runs one search bounded in states and memory and stoppable through its
 * token. Route and hint choose their game by the same rule, and both start out unsettled until the
 * report supports more.
 */
#include "solver/advice.h"

#include <algorithm>

#include "core/headless.h"
#include "solver/solver.h"

namespace slidora {

namespace {

// Far more than a shipped stage ever needs, small enough that an answer never keeps the player long.
constexpr std::uint64_t kHintStates = 4'000'000;
constexpr std::uint64_t kHintBytes = std::uint64_t{512} << 20;
constexpr std::uint64_t kReachStates = 2'000'000;

SolveOptions boundedOptions(std::uint64_t states, std::stop_token stop) {
    SolveOptions options;
    options.maxStates = states;
    // At most 512 MiB, or less where the solver's own default is lower.
    options.maxBytes = std::min(kHintBytes, defaultSolverBytes());
    options.stop = std::move(stop);
    return options;
}

// A clear wins over a crush of the same score.
const std::optional<SolvedEnd>& bestEnd(const SolveReport& report) {
    // With a clear at 40 and the best at 40 the clear is returned; with the best at 41, the best.
    // The reference points into report, which must outlive it.
    return report.bestSuccess && report.best && report.bestSuccess->score >= report.best->score ? report.bestSuccess
                                                                                                : report.best;
}

}  // namespace

BestRoute bestRoute(const GameState& position, std::stop_token stop, std::uint64_t maxStates) {
    const SolveReport report =
        solvePosition(position, boundedOptions(maxStates ? maxStates : kHintStates, std::move(stop)));
    BestRoute route;
    if (report.stop != SolveStop::None || !report.provenOptimal) return route;
    route.settled = true;
    const std::optional<SolvedEnd>& best = bestEnd(report);
    // Settled with no moves means the search finished and no route ends the game.
    if (!best) return route;
    route.moves = best->moves;
    route.score = best->score;
    route.success = best->result == PlayResult::Success;
    if (report.bestSuccess) route.clearScore = report.bestSuccess->score;
    return route;
}

Hint bestNextSlide(const GameState& position, std::stop_token stop, std::uint64_t maxStates,
                   std::optional<std::chrono::milliseconds> within) {
    // stop is copied here, not moved, because it is asked again after the search.
    SolveOptions options = boundedOptions(maxStates ? maxStates : kHintStates, stop);
    if (within) options.deadline = std::chrono::steady_clock::now() + *within;
    const SolveReport report = solvePosition(position, options);
    Hint hint;
    const bool proven = report.stop == SolveStop::None && report.provenOptimal;
    // A stop the player asked for wants no answer; one the search's own limits made offers what it found.
    if (!proven && (!within || stop.stop_requested() || report.stop == SolveStop::Cancelled)) return hint;
    const std::optional<SolvedEnd>& best = bestEnd(report);
    const auto direction = !best || best->moves.empty() ? std::nullopt : directionOfLetter(best->moves.front());
    // Without a first slide, only a proven search may say that no end exists; one cut short stays
    // Unsettled.
    if (!direction) {
        if (proven) hint.kind = Hint::Kind::NoEnd;
        return hint;
    }
    hint.kind = Hint::Kind::Move;
    hint.direction = *direction;
    hint.score = best->score;
    hint.success = best->result == PlayResult::Success;
    hint.proven = proven;
    if (report.bestSuccess) hint.clearScore = report.bestSuccess->score;
    return hint;
}

StoveOutlook stoveOutlook(const GameState& position, std::stop_token stop) {
    const ReachReport reach = canReachStove(position, boundedOptions(kReachStates, std::move(stop)));
    giveBackSearchMemory(position, reach.states);
    switch (reach.stove) {
    case Reach::Yes: return StoveOutlook::Reachable;
    case Reach::No: return StoveOutlook::Unreachable;
    // A search that ran into its bound must not pass for an unreachable stove.
    case Reach::Unknown: break;
    }
    return StoveOutlook::Unknown;
}

}  // namespace slidora
