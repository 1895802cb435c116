#pragma once

#include <any>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace slidora {

// The stage list's background work for the whole program, on one thread of its own: the replays
// that tell how a best game ended, and the proven best searches. One thread means one search at a
// time, so the memory all of them hold is that of one search; a job of the same name as one queued
// or running is not started again; and work nobody waits for any more is dropped or stopped.
class StageWork {
public:
    // What a caller holds while it waits for a job; letting go of the last one for a job drops the
    // job if it has not started, and asks it to stop if it has.
    using Ticket = std::shared_ptr<void>;
    using Job = std::function<std::any(std::stop_token)>;  // its answer goes to every waiter
    using Done = std::function<void(const std::any& answer)>;

    StageWork();
    // Stops the job under way and waits for it.
    ~StageWork();
    StageWork(const StageWork&) = delete;
    StageWork& operator=(const StageWork&) = delete;

    static StageWork& shared();

    // Queues job under name (first: ahead of the searches, for the quick replays), or waits for the
    // job of that name already queued or running. done runs on the work thread with the job's
    // answer, for every ticket still held; a caller that let go of its ticket is not called.
    Ticket request(const std::string& name, bool first, Job job, Done done);

    // Jobs queued or running, and jobs started since the program began (for tests and benchmarks).
    std::size_t pending();
    std::uint64_t started();
    // Waits until nothing is queued or running.
    void waitIdle();

private:
    struct Entry;
    struct Waiter;
    void run(std::stop_token stop);
    void withdraw(const std::shared_ptr<Entry>& entry, Waiter* waiter);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Entry>> queue_;
    std::shared_ptr<Entry> running_;
    std::uint64_t started_ = 0;
    std::jthread thread_;  // last: it starts once everything above is ready
};

}  // namespace slidora
