#pragma once

#include <cstdint>
#include <string>

#include "platform/search_runner.h"

namespace slidora {

// The stage list's background work for the whole program, on one thread of the search runner: the
// replays that tell how a best game ended, and the proven best searches. One thread means one search
// at a time, so the memory all of them hold is that of one search; a job of the same name as one
// queued or running is not started again; and work nobody waits for any more is dropped or stopped.
class StageWork {
public:
    using Ticket = SearchRunner::Ticket;
    using Job = SearchRunner::Job;
    using Done = SearchRunner::Done;

    StageWork() = default;
    static StageWork& shared();

    // Queues job under name (first: ahead of the searches, for the quick replays), or waits for the
    // job of that name already queued or running. done runs on the work thread with the job's
    // answer, for every ticket still held; a caller that let go of its ticket is not called.
    Ticket request(const std::string& name, bool first, Job job, Done done) {
        return runner_.request({.key = name, .job = std::move(job), .done = std::move(done), .first = first});
    }

    // Jobs queued or running, and jobs started since the program began (for tests and benchmarks).
    std::size_t pending() const { return runner_.pending(); }
    std::uint64_t started() const { return runner_.started(); }
    // Waits until nothing is queued or running.
    void waitIdle() const { runner_.waitIdle(); }

private:
    SearchRunner runner_{1};
};

}  // namespace slidora
