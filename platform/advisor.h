#pragma once

#include <QObject>

#include <any>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "platform/search_runner.h"
#include "session/search_port.h"

namespace slidora {

// Runs the solver's questions off the GUI thread, one search runner thread per kind of question.
// Asking again of the same kind stops the search still running for the old one and drops its
// answer. Answers arrive on the GUI thread through the event loop, so nothing the player does ever
// waits for a search.
class Advisor : public QObject {
    Q_OBJECT
public:
    enum Kind { HintQuestion, OutlookQuestion, SolutionQuestion, kKinds };

    explicit Advisor(QObject* parent = nullptr) : QObject(parent) {}
    // Stops every search and waits for the threads, which stop within one step of their search.
    ~Advisor() override { dropAll(); }

    // work runs on a runner thread with a stop token; its result is handed to answer on the GUI
    // thread, unless the question was asked again or dropped meanwhile.
    template <typename Result>
    void ask(Kind kind, std::function<Result(std::stop_token)> work, std::function<void(Result)> answer) {
        drop(kind);
        tickets_[kind] = runner_.request({
            .key = kKeys[kind],
            .job = [work = std::move(work)](std::stop_token stop) { return std::any(work(stop)); },
            .done =
                [this, kind, answer = std::move(answer)](const std::any& result) {
                    tickets_[kind].reset();
                    answer(std::any_cast<const Result&>(result));
                },
            .answerTo = this,
        });
    }
    // The question's answer is no longer wanted; its search stops.
    void drop(Kind kind) { tickets_[kind].reset(); }
    void dropAll() {
        for (SearchRunner::Ticket& ticket : tickets_) ticket.reset();
    }
    // A question of this kind is being worked on.
    bool busy(Kind kind) const { return tickets_[kind] != nullptr; }

private:
    static constexpr const char* kKeys[kKinds] = {"hint", "outlook", "solution"};
    SearchRunner runner_{kKinds};
    SearchRunner::Ticket tickets_[kKinds];  // after the runner: let go of before it stops
};

// The session's questions on the desktop: each on a runner thread, answered through the event loop.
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
