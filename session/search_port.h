#pragma once

#include <functional>

#include "solver/advice_answers.h"
#include "core/state.h"

namespace slidora {

// Where the session's questions to the solver go: a thread runner on the desktop, a worker in the
// browser. A question of a kind asked again replaces the old one, whose answer never comes. Answers
// come back on the thread that asked, later, never from inside the call that asks.
class SearchPort {
public:
    enum Kind { HintQuestion, OutlookQuestion, SolutionQuestion, kKinds };

    virtual ~SearchPort() = default;

    // The first slide of the best continuation from a position at rest.
    virtual void askHint(const GameState& position, std::function<void(Hint)> answer) = 0;
    // Whether the stove is still in reach from the position.
    virtual void askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) = 0;
    // The best whole game from the position.
    virtual void askRoute(const GameState& position, std::function<void(BestRoute)> answer) = 0;
    // The answer is no longer wanted; its search stops.
    virtual void drop(Kind kind) = 0;
    // A question of this kind is being worked on.
    virtual bool busy(Kind kind) const = 0;
};

}  // namespace slidora
