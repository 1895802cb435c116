#include "session/best_score_keeper.h"

#include <utility>

#include "game/replay.h"

namespace slidora {

BestScoreKept BestScoreFiles::keep(const BestScoreWrite& write) {
    const StageSaveResult saved = saveBestScore(write.stagePath, write.stage, write.score);
    switch (saved.outcome) {
    case StageSave::Written: break;
    case StageSave::KeptBetter: return {};
    case StageSave::LeftAlone:
        // Said once per file: every later game on it would only repeat it.
        if (std::exchange(stageLeftAloneTold_, write.stagePath) == write.stagePath) return {};
        return {false, saved.message};
    case StageSave::Failed: return {false, saved.message};
    }
    // The stage file holds the new best score now; its route goes beside it.
    const ReplaySaveResult replay = saveReplay(write.stagePath, {write.route, write.score});
    if (replay.outcome == ReplaySave::LeftAlone &&
        std::exchange(replayLeftAloneTold_, replayPathOf(write.stagePath)) == replayPathOf(write.stagePath))
        return {true, {}};
    return {true, replay.message};
}

std::optional<BestScoreKept> KeeperNow::report() {
    if (done_.empty()) return std::nullopt;
    BestScoreKept kept = std::move(done_.front());
    done_.pop_front();
    return kept;
}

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

void KeeperThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // ending, and everything is written
        const BestScoreWrite write = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        BestScoreKept kept = files_.keep(write);
        lock.lock();
        done_.push_back(std::move(kept));
    }
}

}  // namespace slidora
