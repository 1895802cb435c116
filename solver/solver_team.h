#pragma once

// Helper threads for one search: each job runs on every helper and on the caller at once, and
// returns when all of them are done with it. The helpers end with the team.
//
// A search runs thousands of short jobs a second with a short serial step between them. A thread
// put to sleep and woken again costs as much as a large share of a job (far more on a busy or
// virtual machine, where the woken thread waits for a core), so between jobs every thread spins
// a while on the round counter, and only sleeps when the pause goes on longer (the map's
// weighing, a quick pass, the end of the search).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace slidora::solver {

class Team {
public:
    // How long a thread spins for the next job, or for the others to finish one, before it sleeps.
    static constexpr std::chrono::microseconds kSpinFor{1500};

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
        job_ = &job;
        busy_.store(static_cast<int>(threads_.size()));
        round_.fetch_add(1);  // publishes the job to the spinning helpers
        if (sleepers_.load() > 0) {
            // Taken and let go, so a helper between its last look and its sleep sees the round.
            { std::lock_guard lock(mutex_); }
            wake_.notify_all();
        }
        job(0);
        if (!spinUntil([&] { return busy_.load(std::memory_order_acquire) == 0; })) {
            std::unique_lock lock(mutex_);
            callerSleeps_.store(true);
            done_.wait(lock, [&] { return busy_.load() == 0; });
            callerSleeps_.store(false);
        }
        job_ = nullptr;
    }

private:
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
    // Whether ready() came true within the spin.
    template <typename Ready>
    static bool spinUntil(Ready ready) {
        const auto until = std::chrono::steady_clock::now() + kSpinFor;
        for (;;) {
            for (int k = 0; k < 64; ++k) {
                if (ready()) return true;
                pause();
            }
            if (std::chrono::steady_clock::now() >= until) return ready();
        }
    }
    void serve(int worker) {
        std::uint64_t seen = 0;
        for (;;) {
            const auto fresh = [&] { return ending_.load(std::memory_order_acquire) || round_.load(std::memory_order_acquire) != seen; };
            if (!spinUntil(fresh)) {
                std::unique_lock lock(mutex_);
                sleepers_.fetch_add(1);
                wake_.wait(lock, [&] { return ending_.load() || round_.load() != seen; });
                sleepers_.fetch_sub(1);
            }
            if (ending_.load()) return;
            seen = round_.load();
            (*job_)(worker);
            if (busy_.fetch_sub(1) == 1 && callerSleeps_.load()) {
                { std::lock_guard lock(mutex_); }
                done_.notify_one();
            }
        }
    }
    void finish() {
        {
            std::lock_guard lock(mutex_);
            ending_.store(true);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;  // written before the round is published
    // Apart, so the counter the helpers spin on is not thrown out of their caches by the others.
    alignas(64) std::atomic<std::uint64_t> round_{0};
    alignas(64) std::atomic<int> busy_{0};
    alignas(64) std::atomic<int> sleepers_{0};
    std::atomic<bool> callerSleeps_{false};
    std::atomic<bool> ending_{false};
    std::vector<std::thread> threads_;
};

}  // namespace slidora::solver
