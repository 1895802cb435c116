#include "ui/stage_work.h"

#include <algorithm>
#include <vector>

namespace slidora {

struct StageWork::Waiter {
    Done done;
    bool gone = false;
};

struct StageWork::Entry {
    std::string name;
    Job job;
    std::vector<std::shared_ptr<Waiter>> waiters;
    std::stop_source stop;
};

StageWork::StageWork() : thread_([this](std::stop_token stop) { run(stop); }) {}

StageWork::~StageWork() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        if (running_) running_->stop.request_stop();
        thread_.request_stop();  // under the lock, so the thread cannot miss it between look and wait
    }
    changed_.notify_all();
}

StageWork& StageWork::shared() {
    static StageWork work;
    return work;
}

StageWork::Ticket StageWork::request(const std::string& name, bool first, Job job, Done done) {
    auto waiter = std::make_shared<Waiter>();
    waiter->done = std::move(done);
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        const auto same = [&](const std::shared_ptr<Entry>& e) { return e->name == name; };
        if (running_ && same(running_) && !running_->stop.stop_requested()) {
            entry = running_;
        } else if (const auto found = std::find_if(queue_.begin(), queue_.end(), same); found != queue_.end()) {
            entry = *found;
        } else {
            entry = std::make_shared<Entry>();
            entry->name = name;
            entry->job = std::move(job);
            if (first)
                queue_.push_front(entry);
            else
                queue_.push_back(entry);
        }
        entry->waiters.push_back(waiter);
    }
    changed_.notify_all();
    // The ticket's end withdraws the wish; the work outlives every ticket (it lives to the end).
    return Ticket(waiter.get(), [this, entry, waiter](void*) { withdraw(entry, waiter.get()); });
}

void StageWork::withdraw(const std::shared_ptr<Entry>& entry, Waiter* waiter) {
    std::lock_guard lock(mutex_);
    waiter->gone = true;
    std::erase_if(entry->waiters, [waiter](const std::shared_ptr<Waiter>& w) { return w.get() == waiter; });
    if (!entry->waiters.empty()) return;
    if (entry == running_)
        entry->stop.request_stop();
    else
        std::erase(queue_, entry);
    changed_.notify_all();
}

std::size_t StageWork::pending() {
    std::lock_guard lock(mutex_);
    return queue_.size() + (running_ ? 1 : 0);
}

std::uint64_t StageWork::started() {
    std::lock_guard lock(mutex_);
    return started_;
}

void StageWork::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void StageWork::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop.stop_requested() || !queue_.empty(); });
        if (stop.stop_requested()) return;
        running_ = queue_.front();
        queue_.pop_front();
        ++started_;
        const std::shared_ptr<Entry> entry = running_;
        lock.unlock();
        std::any answer;
        {
            std::stop_callback ending(stop, [&entry] { entry->stop.request_stop(); });
            answer = entry->job(entry->stop.get_token());
        }
        lock.lock();
        std::vector<Done> calls;
        for (const auto& waiter : entry->waiters)
            if (!waiter->gone && waiter->done) calls.push_back(waiter->done);
        entry->waiters.clear();
        running_.reset();
        lock.unlock();
        for (const auto& call : calls) call(answer);
        changed_.notify_all();
        lock.lock();
    }
}

}  // namespace slidora
