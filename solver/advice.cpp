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
    options.maxBytes = std::min(kHintBytes, defaultSolverBytes());
    options.stop = std::move(stop);
    return options;
}

}  // namespace

BestRoute bestRoute(const GameState& position, std::stop_token stop, std::uint64_t maxStates) {
    const SolveReport report =
        solvePosition(position, boundedOptions(maxStates ? maxStates : kHintStates, std::move(stop)));
    BestRoute route;
    if (report.stop != SolveStop::None || !report.provenOptimal) return route;
    route.settled = true;
    // A clear wins over a crush of the same score.
    const std::optional<SolvedEnd>& best =
        report.bestSuccess && report.best && report.bestSuccess->score >= report.best->score ? report.bestSuccess
                                                                                             : report.best;
    if (!best) return route;
    route.moves = best->moves;
    route.score = best->score;
    route.success = best->result == PlayResult::Success;
    if (report.bestSuccess) route.clearScore = report.bestSuccess->score;
    return route;
}

Hint bestNextSlide(const GameState& position, std::stop_token stop, std::uint64_t maxStates) {
    const BestRoute route = bestRoute(position, std::move(stop), maxStates);
    Hint hint;
    if (!route.settled) return hint;
    const auto direction = route.moves.empty() ? std::nullopt : directionOfLetter(route.moves.front());
    if (!direction) {
        hint.kind = Hint::Kind::NoEnd;
        return hint;
    }
    hint.kind = Hint::Kind::Move;
    hint.direction = *direction;
    hint.score = route.score;
    hint.success = route.success;
    hint.clearScore = route.clearScore;
    return hint;
}

StoveOutlook stoveOutlook(const GameState& position, std::stop_token stop) {
    const ReachReport reach = canReachStove(position, boundedOptions(kReachStates, std::move(stop)));
    giveBackSearchMemory(position, reach.states);
    switch (reach.stove) {
    case Reach::Yes: return StoveOutlook::Reachable;
    case Reach::No: return StoveOutlook::Unreachable;
    case Reach::Unknown: break;
    }
    return StoveOutlook::Unknown;
}

}  // namespace slidora
