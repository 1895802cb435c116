/*
 * Runs each position's search as a job on the runner and turns its answers into signals. solve()
 * cancels first, then gives the job copies of the position and limits; progress is queued to this
 * object's thread and emitted only if its number is still current.
 */
#include "editor/background_solver.h"

#include <QMetaObject>

#include <algorithm>
#include <any>
#include <atomic>
#include <memory>

namespace slidora {

BackgroundSolver::BackgroundSolver(Limits limits, QObject* parent) : QObject(parent), limits_(limits) {}

BackgroundSolver::~BackgroundSolver() { cancel(); }

void BackgroundSolver::cancel() {
    ticket_.reset();  // the search stops; whatever it still posts is for an older number
    ++generation_;
}

void BackgroundSolver::solve(const GameState& position) {
    cancel();
    ++started_;
    // Read after cancel() has raised it: the first search carries 1, and the next solve() makes it
    // 2, so queued progress numbered 1 is dropped.
    const std::uint64_t number = generation_;
    const std::uint64_t bytes = std::min(limits_.maxBytes, defaultSolverBytes());
    const std::uint64_t states = limits_.maxStates;
    ticket_ = runner_.request({
        .key = "solve",
        .job =
            [this, position, number, bytes, states](std::stop_token stop) {
                SolveOptions options;
                options.maxStates = states;
                options.maxBytes = bytes;
                options.stop = stop;
                // One report waits for the window at a time: a fast search never floods it.
                auto pending = std::make_shared<std::atomic<bool>>(false);
                options.progress = [this, number, stop, pending](const SolveProgress& p) {
                    if (stop.stop_requested() || pending->exchange(true)) return;
                    QMetaObject::invokeMethod(
                        this,
                        [this, number, p, pending] {
                            pending->store(false);
                            // The end of a search leaves the number unchanged, so busy() is what
                            // drops progress delivered after it.
                            if (number == generation_ && busy()) emit progressed(p);
                        },
                        Qt::QueuedConnection);
                };
                return std::any(solvePosition(position, options));
            },
        .done =
            [this](const std::any& report) {
                // Reset before the signal, so a slot that calls solve() keeps its new ticket.
                ticket_.reset();
                emit finished(std::any_cast<const SolveReport&>(report));
            },
        .answerTo = this,
    });
}

}  // namespace slidora
