#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "solver/solver.h"
#include "core/state.h"

namespace slidora {

// Runs the solver on a thread of its own, one search at a time: a new position cancels the search
// before it, whose results are dropped. Progress and results arrive as signals on this object's
// thread, so the window that asked never waits.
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
    bool busy() const { return busy_; }
    // Threads still searching, cancelled ones included until they have noticed.
    std::size_t threadsRunning() {
        reap();
        return runs_.size();
    }
    // Searches started so far.
    std::uint64_t searchesStarted() const { return started_; }

signals:
    void progressed(const slidora::SolveProgress& progress);
    void finished(const slidora::SolveReport& report);

private:
    struct Run {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reap();

    Limits limits_;
    std::vector<Run> runs_;
    std::uint64_t generation_ = 0;  // reports of an older number are dropped
    std::uint64_t started_ = 0;
    bool busy_ = false;
};

}  // namespace slidora
