#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace slidora {

// Runs the solver's questions off the GUI thread. Each question has a kind; asking again of the
// same kind stops the search still running for the old one and drops its answer. Answers arrive on
// the GUI thread through the event loop, so nothing the player does ever waits for a search.
class Advisor : public QObject {
    Q_OBJECT
public:
    enum Kind { HintQuestion, OutlookQuestion, SolutionQuestion, kKinds };

    explicit Advisor(QObject* parent = nullptr) : QObject(parent) {}
    // Stops every search and waits for the threads, which stop within one step of their search.
    ~Advisor() override;

    // work runs on a thread of its own with a stop token; its result is handed to answer on the
    // GUI thread, unless the question was asked again or dropped meanwhile.
    template <typename Result>
    void ask(Kind kind, std::function<Result(std::stop_token)> work, std::function<void(Result)> answer) {
        const std::uint64_t ticket = ++tickets_[kind];
        pending_[kind] = ticket;
        start(kind, [this, kind, ticket, work = std::move(work), answer = std::move(answer)](std::stop_token stop) {
            auto result = std::make_shared<Result>(work(stop));
            if (stop.stop_requested()) return;
            QMetaObject::invokeMethod(
                this,
                [this, kind, ticket, answer, result] {
                    if (tickets_[kind] != ticket) return;
                    pending_[kind] = 0;
                    answer(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }
    // The question's answer is no longer wanted; its search stops.
    void drop(Kind kind);
    void dropAll();
    // A question of this kind is being worked on.
    bool busy(Kind kind) const { return pending_[kind] != 0; }

private:
    void start(Kind kind, std::function<void(std::stop_token)> job);
    void retireFinished();

    struct Running {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::uint64_t tickets_[kKinds] = {};
    std::uint64_t pending_[kKinds] = {};
    std::unique_ptr<Running> running_[kKinds];
    std::vector<std::unique_ptr<Running>> stopping_;  // told to stop, joined once they have
};

}  // namespace slidora

#include "session/search_port.h"

namespace slidora {

// The session's questions on the desktop: each on a thread of its own, answered through the event loop.
class AdvisorSearches final : public SearchPort {
public:
    void askHint(const GameState& position, std::function<void(Hint)> answer) override;
    void askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) override;
    void askRoute(const GameState& position, std::function<void(BestRoute)> answer) override;
    void drop(Kind kind) override { advisor_.drop(static_cast<Advisor::Kind>(kind)); }
    bool busy(Kind kind) const override { return advisor_.busy(static_cast<Advisor::Kind>(kind)); }

private:
    Advisor advisor_;
};

}  // namespace slidora
