#pragma once

#include <array>
#include <functional>
#include <optional>

#include "core/state.h"
#include "session/search_port.h"

namespace slidora {

// Searches without threads: a question waits for the next animation frame (never answered from
// inside the call that asks), then runs there to its end within a bound on the positions stored,
// so a frame is held up at most by one bounded search. A Web Worker takes its place later.
class FrameSearches final : public SearchPort {
public:
    // The positions one search may store: small enough that a frame is not held for long.
    static constexpr std::uint64_t kMaxStates = 2'000'000;

    void askHint(const GameState& position, std::function<void(Hint)> answer) override;
    void askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) override;
    void askRoute(const GameState& position, std::function<void(BestRoute)> answer) override;
    void drop(Kind kind) override { waiting_[kind].reset(); }
    bool busy(Kind kind) const override { return waiting_[kind].has_value(); }

    // Runs the questions waiting; their answers are given here.
    void runWaiting();
    bool anyWaiting() const;

private:
    struct Question {
        GameState position;
        std::function<void()> run;
    };
    std::array<std::optional<Question>, kKinds> waiting_;
};

}  // namespace slidora
