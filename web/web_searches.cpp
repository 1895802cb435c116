/*
 * Holds at most one pending question per kind in waiting_ and answers it later, on the thread that
 * calls runWaiting(). Each ask method stores a closure with its own copy of the position, and
 * asking again before it runs replaces the older question, whose callback is then never called.
 */
#include "web/web_searches.h"

#include <utility>

#include "solver/advice.h"

namespace slidora {

void FrameSearches::askHint(const GameState& position, std::function<void(Hint)> answer) {
    waiting_[HintQuestion] =
        Question{position, [position, answer = std::move(answer)] { answer(bestNextSlide(position, {}, kMaxStates, kHintWithin)); }};
}

void FrameSearches::askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) {
    waiting_[OutlookQuestion] =
        Question{position, [position, answer = std::move(answer)] { answer(stoveOutlook(position, {})); }};
}

void FrameSearches::askRoute(const GameState& position, std::function<void(BestRoute)> answer) {
    waiting_[SolutionQuestion] =
        Question{position, [position, answer = std::move(answer)] { answer(bestRoute(position, {}, kMaxStates)); }};
}

void FrameSearches::runWaiting() {
    // Slots run in index order: a question asked by an answer runs in this same pass if its slot
    // comes later, otherwise at the next call.
    for (auto& slot : waiting_) {
        if (!slot) continue;
        // Taken out first: the answer may ask a new question of the same kind.
        Question question = std::move(*slot);
        slot.reset();
        question.run();
    }
}

bool FrameSearches::anyWaiting() const {
    for (const auto& slot : waiting_) {
        if (slot) return true;
    }
    return false;
}

}  // namespace slidora
