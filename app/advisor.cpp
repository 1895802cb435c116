/*
 * Holds one current search thread per kind and parks replaced or dropped ones in stopping_. Both
 * start and drop feed that list, and retireFinished clears out the finished threads, so replacing
 * a search does not make the caller wait for it. The questions of AdvisorSearches enter through
 * Advisor::ask, which calls start.
 */
#include "app/advisor.h"

#include <algorithm>

#include "solver/advice.h"

namespace slidora {

Advisor::~Advisor() {
    // All searches are told to stop before the joins below, so they wind down side by side.
    dropAll();
    stopping_.clear();  // each jthread asks its search to stop and joins
}

void Advisor::start(Kind kind, std::function<void(std::stop_token)> job) {
    retireFinished();
    if (running_[kind]) {
        running_[kind]->thread.request_stop();
        stopping_.push_back(std::move(running_[kind]));
    }
    auto running = std::make_unique<Running>();
    running->done = std::make_shared<std::atomic<bool>>(false);
    running->thread = std::jthread([job = std::move(job), done = running->done](std::stop_token stop) {
        job(stop);
        // Set last: once the flag is up the job is over, and joining the thread takes hardly any
        // time.
        done->store(true);
    });
    running_[kind] = std::move(running);
}

void Advisor::drop(Kind kind) {
    // Outdates an answer already queued, which a stop request cannot: asked as ticket 5, it finds
    // 6 and returns.
    ++tickets_[kind];
    pending_[kind] = 0;
    if (running_[kind]) {
        running_[kind]->thread.request_stop();
        stopping_.push_back(std::move(running_[kind]));
    }
    retireFinished();
}

void Advisor::dropAll() {
    for (int kind = 0; kind < kKinds; ++kind) drop(static_cast<Kind>(kind));
}

// Threads that have finished are joined at once; the others stay until they have.
void Advisor::retireFinished() {
    std::erase_if(stopping_, [](const std::unique_ptr<Running>& r) { return r->done->load(); });
}

void AdvisorSearches::askHint(const GameState& position, std::function<void(Hint)> answer) {
    advisor_.ask<Hint>(
        Advisor::HintQuestion, [position](std::stop_token stop) { return bestNextSlide(position, stop); },
        std::move(answer));
}

void AdvisorSearches::askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) {
    advisor_.ask<StoveOutlook>(
        Advisor::OutlookQuestion, [position](std::stop_token stop) { return stoveOutlook(position, stop); },
        std::move(answer));
}

void AdvisorSearches::askRoute(const GameState& position, std::function<void(BestRoute)> answer) {
    advisor_.ask<BestRoute>(
        Advisor::SolutionQuestion, [position](std::stop_token stop) { return bestRoute(position, stop); },
        std::move(answer));
}

}  // namespace slidora
