/*
 * Queues score writes and their reports. KeeperNow fills its report queue within keep;
 * KeeperThread's keep only queues the write and wakes run, which writes one score at a time and
 * queues the result for report to hand out without waiting for a write. One mutex guards both
 * queues and both flags.
 */
#include "session/best_score_keeper.h"

#include <utility>

namespace slidora {

std::optional<BestScoreKept> KeeperNow::report() {
    if (done_.empty()) return std::nullopt;
    BestScoreKept kept = std::move(done_.front());
    done_.pop_front();
    return kept;
}

// thread_ is declared last, so run finds the other members built.
KeeperThread::KeeperThread() : thread_([this] { run(); }) {}

KeeperThread::~KeeperThread() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void KeeperThread::keep(BestScoreWrite write) {
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(write));
    }
    wake_.notify_one();
}

std::optional<BestScoreKept> KeeperThread::report() {
    const std::lock_guard lock(mutex_);
    if (done_.empty()) return std::nullopt;
    BestScoreKept kept = std::move(done_.front());
    done_.pop_front();
    return kept;
}

void KeeperThread::finish() {
    std::unique_lock lock(mutex_);
    // The write in progress has already left waiting_, so an empty queue alone would let this
    // return too early.
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void KeeperThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // ending, and everything is written
        const BestScoreWrite write = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // Unlocked during the write, so keep and report need not wait for the file system.
        lock.unlock();
        BestScoreKept kept = files_.keep(write);
        lock.lock();
        writing_ = false;
        done_.push_back(std::move(kept));
        idle_.notify_all();
    }
}

}  // namespace slidora
