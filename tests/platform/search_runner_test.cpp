// The search runner: one job per key, jobs nobody waits for stopped, answers on the asking thread,
// and no thread left once it is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include <any>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "platform/search_runner.h"

using namespace slidora;
using namespace std::chrono_literals;

namespace {

// A search that runs until it is told to stop, or until it is let go.
struct Blocker {
    std::atomic<bool> release = false;
    std::atomic<int> began = 0;
    std::atomic<int> stopped = 0;
    SearchRunner::Job job(int answer = 1) {
        return [this, answer](std::stop_token stop) {
            ++began;
            while (!release && !stop.stop_requested()) std::this_thread::sleep_for(1ms);
            if (stop.stop_requested()) ++stopped;
            return std::any(answer);
        };
    }
};

bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
}

std::size_t threadsOfThisProcess() {
    const std::filesystem::path tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(tasks), {}));
}

}  // namespace

// Two callers asking under one key share one run and both hear its answer; another key runs beside it.
TEST(SearchRunner, OneJobPerKeyAnswersEveryWaiter) {
    SearchRunner runner(2);
    Blocker a, b;
    std::atomic<int> heard = 0, sum = 0;
    const auto done = [&](const std::any& answer) {
        sum += std::any_cast<int>(answer);
        ++heard;
    };
    auto first = runner.request({.key = "k", .job = a.job(5), .done = done});
    ASSERT_TRUE(waitFor([&] { return a.began == 1; }));
    auto second = runner.request({.key = "k", .job = a.job(100), .done = done});
    auto other = runner.request({.key = "other", .job = b.job(7), .done = done});
    ASSERT_TRUE(waitFor([&] { return b.began == 1; }));
    EXPECT_EQ(runner.pending(), 2u);
    a.release = b.release = true;
    runner.waitIdle();
    EXPECT_EQ(a.began, 1) << "the second caller under the key joined the first run";
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(sum, 5 + 5 + 7);
    EXPECT_EQ(runner.started(), 2u);
}

// The last ticket let go stops a running job and drops a queued one; nobody is answered. A job under
// the key of a stopped one waits until that one has ended: never two of a key at once.
TEST(SearchRunner, LettingGoCancelsAndAReplacementWaitsForTheOldOneToEnd) {
    SearchRunner runner(2);
    Blocker old, queued, fresh;
    std::atomic<int> heard = 0;
    const auto done = [&](const std::any&) { ++heard; };
    auto running = runner.request({.key = "k", .job = old.job(), .done = done});
    ASSERT_TRUE(waitFor([&] { return old.began == 1; }));
    auto sharing = runner.request({.key = "k", .job = old.job(), .done = done});
    running.reset();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(old.stopped, 0) << "one caller still waits for it";

    // A job that takes a long time to notice its stop: its key stays busy meanwhile.
    std::atomic<bool> letItEnd = false;
    auto slow = runner.request({.key = "slow", .job = [&](std::stop_token stop) {
                                    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
                                    while (!letItEnd) std::this_thread::sleep_for(1ms);
                                    return std::any(0);
                                },
                                .done = done});
    ASSERT_TRUE(waitFor([&] { return runner.running() == 2u; }));
    auto never = runner.request({.key = "queued", .job = queued.job(), .done = done});
    never.reset();
    // The last caller of the first job lets go: it stops, and its thread is free again.
    sharing.reset();
    ASSERT_TRUE(waitFor([&] { return old.stopped == 1 && runner.running() == 1u; }));
    slow.reset();
    auto replacement = runner.request({.key = "slow", .job = fresh.job(), .done = done});
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(fresh.began, 0) << "a thread is free, but the old job of the key has not ended yet";
    letItEnd = true;
    ASSERT_TRUE(waitFor([&] { return fresh.began == 1; }));
    EXPECT_EQ(queued.began, 0) << "dropped before it started";
    fresh.release = true;
    runner.waitIdle();
    EXPECT_EQ(heard, 1) << "only the replacement's caller still waited";
}

// With an object to answer to, the answer comes on that object's thread through its event loop,
// and not at all if the ticket was let go before it arrived.
TEST(SearchRunner, AnswersOnTheAskingThreadWhileStillWanted) {
    SearchRunner runner(1);
    QObject receiver;
    std::thread::id answeredOn;
    int heard = 0;
    auto ticket = runner.request({.key = "k",
                                  .job = [](std::stop_token) { return std::any(3); },
                                  .done =
                                      [&](const std::any& answer) {
                                          answeredOn = std::this_thread::get_id();
                                          heard += std::any_cast<int>(answer);
                                      },
                                  .answerTo = &receiver});
    runner.waitIdle();
    EXPECT_EQ(heard, 0) << "never from the runner's thread";
    QTRY_COMPARE_WITH_TIMEOUT(heard, 3, 5000);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());

    auto unwanted = runner.request({.key = "k",
                                    .job = [](std::stop_token) { return std::any(10); },
                                    .done = [&](const std::any&) { heard += 10; },
                                    .answerTo = &receiver});
    runner.waitIdle();  // the answer is posted, not yet delivered
    unwanted.reset();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(heard, 3);
}

// The runner's end stops what runs, drops what waits, and joins every thread it had; a ticket
// kept past it lets go harmlessly.
TEST(SearchRunner, LeavesNoThreadBehind) {
    const std::size_t before = threadsOfThisProcess();
    Blocker running, waiting;
    std::atomic<int> heard = 0;
    SearchRunner::Ticket kept, queued;
    {
        SearchRunner runner(3);
        EXPECT_EQ(threadsOfThisProcess(), before + 3);
        kept = runner.request({.key = "a", .job = running.job(), .done = [&](const std::any&) { ++heard; }});
        ASSERT_TRUE(waitFor([&] { return running.began == 1; }));
        // Same key: joins the one running, which goes on for the caller still holding its ticket.
        runner.request({.key = "a", .job = waiting.job(), .done = {}}).reset();
        queued = runner.request({.key = "b", .job = waiting.job(), .done = {}, .first = true});
        ASSERT_TRUE(waitFor([&] { return waiting.began == 1; }));
    }
    // Joined threads leave the kernel's task list a moment after the join returns.
    EXPECT_TRUE(waitFor([&] { return threadsOfThisProcess() == before; })) << threadsOfThisProcess() << " threads";
    EXPECT_EQ(running.stopped, 1);
    EXPECT_EQ(waiting.stopped, 1);
    EXPECT_EQ(heard, 0) << "a stopped job answers nobody";
    kept.reset();
    queued.reset();
}
