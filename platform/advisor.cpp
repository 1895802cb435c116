/*
 * Turns each session question into a solver call on a runner thread, filed under its own kind so
 * that asking again replaces only that kind's search.
 */
#include "platform/advisor.h"

#include "solver/advice.h"

namespace slidora {

void AdvisorSearches::askHint(const GameState& position, std::function<void(Hint)> answer) {
    // The lambda copies the position because the search can outlast this call and the caller's
    // reference.
    advisor_.ask<Hint>(
        Advisor::HintQuestion, [position](std::stop_token stop) { return bestNextSlide(position, stop, 0, kHintWithin); },
        std::move(answer));
}

void AdvisorSearches::askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) {
    advisor_.ask<StoveOutlook>(
        Advisor::OutlookQuestion, [position](std::stop_token stop) { return stoveOutlook(position, stop); },
        std::move(answer));
}

// A hint or outlook search under way keeps running.
void AdvisorSearches::askRoute(const GameState& position, std::function<void(BestRoute)> answer) {
    advisor_.ask<BestRoute>(
        Advisor::SolutionQuestion, [position](std::stop_token stop) { return bestRoute(position, stop); },
        std::move(answer));
}

}  // namespace slidora
