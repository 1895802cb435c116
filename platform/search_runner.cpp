/*
 * Runs keyed background jobs on a fixed set of threads and lets callers with the same key share
 * one job. A request joins or creates an entry and returns a ticket; a worker moves the entry from
 * the queue to the running list, runs it without the lock and passes the answer on, either
 * directly or through the event loop of the caller's object. Letting go of a ticket withdraws its
 * caller. One mutex guards the queue, the running list and each entry's waiters, and one condition
 * variable announces changes to them.
 */
#include "platform/search_runner.h"

#include <QObject>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace slidora {

namespace {

// One caller's interest in a job. It is shared by the entry, the ticket and an answer already
// posted, so it outlives whichever of them goes first; gone is atomic because the posted answer
// reads it without the lock.
struct Waiter {
    SearchRunner::Done done;
    QObject* answerTo = nullptr;
    std::atomic<bool> gone = false;
};

// One job with the callers waiting for it. Its own stop source lets a single job be stopped while
// the thread running it goes on to others.
struct Entry {
    std::string key;
    SearchRunner::Job job;
    std::vector<std::shared_ptr<Waiter>> waiters;
    std::stop_source stop;
};

}  // namespace

// The state is held by the runner and by its threads, while tickets refer to it only weakly.
struct SearchRunner::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<std::shared_ptr<Entry>> queue;
    std::vector<std::shared_ptr<Entry>> running;
    std::uint64_t started = 0;
    bool ending = false;

    bool keyRunning(const std::string& key) const {
        return std::any_of(running.begin(), running.end(), [&](const auto& e) { return e->key == key; });
    }

    void withdraw(const std::shared_ptr<Entry>& entry, Waiter* waiter) {
        {
            std::lock_guard lock(mutex);
            waiter->gone = true;
            std::erase_if(entry->waiters, [waiter](const std::shared_ptr<Waiter>& w) { return w.get() == waiter; });
            if (!entry->waiters.empty()) return;
            // A running job can only be asked to stop and stays in the running list until it
            // returns; a queued one is simply removed. request_stop runs the job's stop callbacks
            // right here with the mutex held, so these must not call back into the runner.
            if (std::find(running.begin(), running.end(), entry) != running.end())
                entry->stop.request_stop();
            else
                std::erase(queue, entry);
        }
        changed.notify_all();
    }

    void work(std::stop_token stop) {
        std::unique_lock lock(mutex);
        for (;;) {
            // The first queued job whose key has nothing running: one job of a key at a time.
            std::deque<std::shared_ptr<Entry>>::iterator next;
            // The test also sets next, and the lock is held from there until the erase, so the
            // iterator is still good. With A running and A, B queued, the second A is passed over
            // and B is taken.
            changed.wait(lock, [&] {
                if (stop.stop_requested()) return true;
                next = std::find_if(queue.begin(), queue.end(), [&](const auto& e) { return !keyRunning(e->key); });
                return next != queue.end();
            });
            if (stop.stop_requested()) return;
            // This copy keeps the entry alive once it has left the queue, and must be made before
            // the erase invalidates next.
            const std::shared_ptr<Entry> entry = *next;
            queue.erase(next);
            running.push_back(entry);
            ++started;
            lock.unlock();
            std::any answer;
            {
                // Passes a stop of the thread on to the job, which sees only the entry's token.
                // The block ends before the lock is taken again: the callback's destructor may
                // wait for a callback in progress, and the runner's destructor starts that
                // callback while holding the mutex.
                std::stop_callback ending(stop, [&entry] { entry->stop.request_stop(); });
                answer = entry->job(entry->stop.get_token());
            }
            lock.lock();
            // One constant answer is shared by the callers and kept alive by any posted call still
            // under way.
            auto shared = std::make_shared<const std::any>(std::move(answer));
            std::vector<std::shared_ptr<Waiter>> calls;
            // The answer of a stopped job may be incomplete and is dropped.
            if (!entry->stop.stop_requested())
                for (const auto& waiter : entry->waiters) {
                    if (waiter->gone || !waiter->done) continue;
                    if (!waiter->answerTo) {
                        calls.push_back(waiter);
                        continue;
                    }
                    // Posted under the lock: a caller lets go of its ticket before its object goes,
                    // so the object is alive here; whether it still waits is asked again on arrival.
                    QMetaObject::invokeMethod(
                        waiter->answerTo,
                        [waiter, shared] {
                            if (!waiter->gone) waiter->done(*shared);
                        },
                        Qt::QueuedConnection);
                }
            entry->waiters.clear();
            // Answered before the job counts as ended, so a caller that waits for the runner to be
            // idle has heard every answer by then.
            lock.unlock();
            // Called without the lock, so done may let go of its ticket, which takes the mutex.
            for (const auto& waiter : calls) waiter->done(*shared);
            lock.lock();
            std::erase(running, entry);
            lock.unlock();
            // Wakes waitIdle as well as threads for which a queued job was held back by this key.
            changed.notify_all();
            lock.lock();
        }
    }
};

// Zero threads would leave every job queued for good, so there is at least one.
SearchRunner::SearchRunner(std::size_t threads) : shared_(std::make_shared<Shared>()) {
    threads = std::max<std::size_t>(threads, 1);
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([shared = shared_](std::stop_token stop) { shared->work(stop); });
}

SearchRunner::~SearchRunner() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->ending = true;
        shared_->queue.clear();
        for (const auto& entry : shared_->running) entry->stop.request_stop();
        // Under the lock, so no thread can miss it between its look and its wait.
        for (std::jthread& thread : threads_) thread.request_stop();
    }
    shared_->changed.notify_all();
    // Waits for each job under way to return, so a job that ignores its stop token holds up the
    // destructor.
    threads_.clear();  // joins
}

// When an entry with the same key is joined, the new request's job and its place in the queue are
// ignored, so equal keys must stand for equal work.
SearchRunner::Ticket SearchRunner::request(Request request) {
    auto waiter = std::make_shared<Waiter>();
    waiter->done = std::move(request.done);
    waiter->answerTo = request.answerTo;
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(shared_->mutex);
        // A stopping entry is not joined, since its answer will be dropped. A new entry is queued
        // instead and waits until the old one has left the running list.
        const auto same = [&](const std::shared_ptr<Entry>& e) { return e->key == request.key && !e->stop.stop_requested(); };
        if (const auto found = std::find_if(shared_->running.begin(), shared_->running.end(), same);
            found != shared_->running.end()) {
            entry = *found;
        } else if (const auto queued = std::find_if(shared_->queue.begin(), shared_->queue.end(), same);
                   queued != shared_->queue.end()) {
            entry = *queued;
        } else {
            entry = std::make_shared<Entry>();
            entry->key = std::move(request.key);
            entry->job = std::move(request.job);
            if (!shared_->ending) {
                if (request.first)
                    shared_->queue.push_front(entry);
                else
                    shared_->queue.push_back(entry);
            }
        }
        entry->waiters.push_back(waiter);
    }
    shared_->changed.notify_all();
    const std::weak_ptr<Shared> weak = shared_;
    // The deleter runs when the last copy of the ticket goes. If the runner has gone before it,
    // there is no entry left to withdraw from, but setting gone still silences an answer waiting
    // in an event loop.
    return Ticket(waiter.get(), [weak, entry, waiter](void*) {
        if (const auto shared = weak.lock())
            shared->withdraw(entry, waiter.get());
        else
            waiter->gone = true;
    });
}

std::size_t SearchRunner::pending() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->queue.size() + shared_->running.size();
}

std::size_t SearchRunner::running() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running.size();
}

std::uint64_t SearchRunner::started() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->started;
}

// Must not be called from a job or from a done on a runner thread: that job still counts as
// running, so the wait would not end.
void SearchRunner::waitIdle() const {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [this] { return shared_->queue.empty() && shared_->running.empty(); });
}

}  // namespace slidora
