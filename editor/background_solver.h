#pragma once

#include <QObject>

#include <cstdint>

#include "core/state.h"
#include "platform/search_runner.h"
#include "solver/solver.h"

namespace slidora {

// Runs the solver on a search runner thread, one search at a time: a new position cancels the
// search before it, whose results are dropped. Progress and results arrive as signals on this
// object's thread, so the window that asked never waits.
class BackgroundSolver : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::uint64_t maxStates = 4'000'000;
        std::uint64_t maxBytes = 768ull << 20;  // less when the system has less to give
    };
    explicit BackgroundSolver(Limits limits, QObject* parent = nullptr);
    explicit BackgroundSolver(QObject* parent = nullptr) : BackgroundSolver(Limits{}, parent) {}
    // Stops every search and waits for them: each looks at the stop request every few hundred positions.
    ~BackgroundSolver() override;

    // Starts a search from the position, cancelling the one under way.
    void solve(const GameState& position);
    // Cancels the search under way, if any; nothing more is reported for it.
    void cancel();
    // A search was started and has not reported its end.
    bool busy() const { return ticket_ != nullptr; }
    // Searches still running, cancelled ones included until they have noticed.
    std::size_t threadsRunning() const { return runner_.running(); }
    // Searches started so far.
    std::uint64_t searchesStarted() const { return started_; }

signals:
    void progressed(const slidora::SolveProgress& progress);
    void finished(const slidora::SolveReport& report);

private:
    Limits limits_;
    SearchRunner runner_{1};
    SearchRunner::Ticket ticket_;   // after the runner: let go of before it stops
    std::uint64_t generation_ = 0;  // progress of an older number is dropped
    std::uint64_t started_ = 0;
};

}  // namespace slidora
