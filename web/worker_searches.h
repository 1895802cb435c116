#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/state.h"
#include "session/search_port.h"

namespace slidora {

// The session's searches in Web Workers (search-worker.js), one per kind, so the page keeps drawing
// while a search runs. A question asked again, or dropped, ends the worker working on the old one:
// a search in a worker cannot be stopped otherwise. The page hands the answers to answer().
class WorkerSearches final : public SearchPort {
public:
    void askHint(const GameState& position, std::function<void(Hint)> answer) override;
    void askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) override;
    void askRoute(const GameState& position, std::function<void(BestRoute)> answer) override;
    void drop(Kind kind) override;
    bool busy(Kind kind) const override { return waiting_[kind].id != 0; }

    // A worker's answer; one to a question replaced or dropped since is not heard. The numbers are
    // search_worker.cpp's. A worker that failed answers as a search that could not settle.
    void answer(int kind, int id, int a, int b, int c, int d, const std::string& moves);
    void failed(int kind, int id);
    // Answers heard, for the page's test hooks.
    int answersHeard() const { return answersHeard_; }

private:
    struct Waiting {
        int id = 0;  // 0: none
        std::function<void(int, int, int, int, const std::string&)> take;
    };
    void ask(Kind kind, const GameState& position, std::function<void(int, int, int, int, const std::string&)> take);
    std::array<Waiting, kKinds> waiting_;
    int lastId_ = 0;
    int answersHeard_ = 0;
};

}  // namespace slidora
