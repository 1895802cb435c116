#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace slidora {

// The desktop's one runner of background searches: the hints and dead-end answers, the editor's
// live proof and the stage list's work all go through one of these. Jobs have a key; a job asked
// for under the key of one queued or running is not started again, the caller waits for that one;
// at most one job of a key runs at a time, so a replaced search stops before the next one of its
// key begins; and a job nobody waits for any more is dropped, or asked to stop if under way.
// The runner has a fixed number of threads, so the memory its searches hold is bounded by that.
class SearchRunner {
public:
    // What a caller holds while it waits for a job; letting go of the last one for a job drops the
    // job if it has not started, and asks it to stop if it has. A ticket may outlive its runner.
    using Ticket = std::shared_ptr<void>;
    using Job = std::function<std::any(std::stop_token)>;  // its answer goes to every waiter
    using Done = std::function<void(const std::any& answer)>;

    struct Request {
        std::string key;
        Job job;
        Done done;
        // done runs on this object's thread, through its event loop, and only while the ticket is
        // still held there; the caller lets go of the ticket before the object goes. Without one,
        // done runs on the runner's thread as soon as the job ends.
        QObject* answerTo = nullptr;
        bool first = false;  // queued ahead of the jobs waiting (quick ones before long searches)
    };

    explicit SearchRunner(std::size_t threads = 1);
    // Stops the jobs under way and waits for them; queued ones are dropped. No thread is left.
    ~SearchRunner();
    SearchRunner(const SearchRunner&) = delete;
    SearchRunner& operator=(const SearchRunner&) = delete;

    Ticket request(Request request);

    // Jobs queued or running (stopped ones included until they have noticed), jobs running, and
    // jobs started since this runner began: for tests and benchmarks.
    std::size_t pending() const;
    std::size_t running() const;
    std::uint64_t started() const;
    // Waits until nothing is queued or running.
    void waitIdle() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<std::jthread> threads_;
};

}  // namespace slidora
