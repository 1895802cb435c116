#include "editor/background_solver.h"

#include <QMetaObject>

#include <algorithm>

namespace slidora {

BackgroundSolver::BackgroundSolver(Limits limits, QObject* parent) : QObject(parent), limits_(limits) {}

BackgroundSolver::~BackgroundSolver() {
    for (Run& run : runs_) run.thread.request_stop();
    runs_.clear();  // joins: no thread outlives the object its reports are posted to
}

// Searches that have ended are joined at once (they are done), the others are left to stop.
void BackgroundSolver::reap() {
    std::erase_if(runs_, [](const Run& run) { return run.done->load(); });
}

void BackgroundSolver::cancel() {
    for (Run& run : runs_) run.thread.request_stop();
    ++generation_;  // whatever the stopped searches still post is for an older number
    busy_ = false;
    reap();
}

void BackgroundSolver::solve(const GameState& position) {
    cancel();
    ++started_;
    const std::uint64_t number = generation_;
    busy_ = true;
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::uint64_t bytes = std::min(limits_.maxBytes, defaultSolverBytes());
    const std::uint64_t states = limits_.maxStates;
    runs_.push_back({std::jthread([this, position, number, done, bytes, states](std::stop_token stop) {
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
                                     if (number == generation_ && busy_) emit progressed(p);
                                 },
                                 Qt::QueuedConnection);
                         };
                         const SolveReport report = solvePosition(position, options);
                         if (!stop.stop_requested())
                             QMetaObject::invokeMethod(
                                 this,
                                 [this, number, report] {
                                     if (number != generation_ || !busy_) return;
                                     busy_ = false;
                                     emit finished(report);
                                 },
                                 Qt::QueuedConnection);
                         done->store(true);
                     }),
                     done});
}

}  // namespace slidora
