#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "stage/best_score.h"

namespace slidora {

// Where the session hands a new best score, right after the move that made it; the move goes on
// meanwhile. Reports come back in order, one for each write, when asked for.
class BestScoreKeeper {
public:
    virtual ~BestScoreKeeper() = default;
    virtual void keep(BestScoreWrite write) = 0;
    // The report of the oldest write not yet reported, once it is done.
    virtual std::optional<BestScoreKept> report() = 0;
    // Returns once every write handed over is done: the program may end then.
    virtual void finish() {}
};

// Writes at once, on the caller's thread: for a front end that has no threads, and for tests.
class KeeperNow final : public BestScoreKeeper {
public:
    void keep(BestScoreWrite write) override { done_.push_back(files_.keep(write)); }
    std::optional<BestScoreKept> report() override;

private:
    BestScoreFiles files_;
    std::deque<BestScoreKept> done_;
};

// Writes on a thread of its own, so the file system's flushes never hold up a frame. Writes still
// waiting when it goes are written first: a kept score is never dropped.
class KeeperThread final : public BestScoreKeeper {
public:
    KeeperThread();
    ~KeeperThread() override;
    KeeperThread(const KeeperThread&) = delete;
    KeeperThread& operator=(const KeeperThread&) = delete;

    void keep(BestScoreWrite write) override;
    std::optional<BestScoreKept> report() override;
    void finish() override;

private:
    void run();

    BestScoreFiles files_;  // only the thread touches it
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<BestScoreWrite> waiting_;
    std::deque<BestScoreKept> done_;
    bool ending_ = false;
    bool writing_ = false;
    std::thread thread_;
};

}  // namespace slidora
