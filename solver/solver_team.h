#pragma once

// Helper threads for one search: each job runs on every helper and on the caller at once, and
// returns when all of them are done with it. The helpers end with the team.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace slidora::solver {

class Team {
public:
    // helpers: threads besides the caller's. Throws std::system_error when the system refuses one.
    explicit Team(int helpers) {
        threads_.reserve(static_cast<std::size_t>(helpers));
        try {
            for (int k = 0; k < helpers; ++k) threads_.emplace_back([this, k] { serve(k + 1); });
        } catch (...) {
            finish();
            throw;
        }
    }
    ~Team() { finish(); }
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    int size() const { return static_cast<int>(threads_.size()) + 1; }
    // Runs job(worker) with worker 0 on the caller and 1.. on the helpers.
    void run(const std::function<void(int)>& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            busy_ = static_cast<int>(threads_.size());
            ++round_;
        }
        wake_.notify_all();
        job(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void serve(int worker) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return ending_ || round_ != seen; });
                if (ending_) return;
                seen = round_;
                job = job_;
            }
            (*job)(worker);
            {
                std::lock_guard lock(mutex_);
                --busy_;
            }
            done_.notify_one();
        }
    }
    void finish() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace slidora::solver
