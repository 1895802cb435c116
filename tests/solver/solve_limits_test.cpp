// A search that cannot finish: stopped from another thread, by its memory bound or by the system
// refusing memory, it still answers with the best found, a proven upper bound and no claim of proof.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/game.h"
#include "solver/solver.h"
#include "solver/solver_search.h"
#include "tests/solver/random_field.h"

namespace slidora::testing {
namespace {

// What the allocator has given out and not taken back. (emscripten's C library has only the older
// mallinfo, whose int fields are wide enough for wasm32's memory.)
std::size_t allocatedBytes() {
#if defined(__EMSCRIPTEN__)
    return static_cast<std::size_t>(mallinfo().uordblks);
#else
    return mallinfo2().uordblks;
#endif
}

// An open field strewn with bottles and snowmen: far too many sets of bottles to search through.
GameState busyStage() {
    return randomField(4242, {{tcBottle, 60}, {tcSnowman, 12}, {tcLitStove, 1}, {tcStart, 1}});
}

// The report of a stopped search: what it found plays to what it says, and the bound is above it.
void expectHonest(const GameState& start, const SolveReport& r) {
    EXPECT_FALSE(r.provenOptimal);
    ASSERT_TRUE(r.upperBound);
    ASSERT_TRUE(r.best) << "a busy open field has a clear within the first few positions";
    EXPECT_GE(*r.upperBound, r.best->score);
    Game game;
    game.restore(start);
    for (char letter : r.best->moves) {
        game.MoveHero(*directionOfLetter(letter));
    }
    EXPECT_TRUE(game.state().GoalReached == 1 || game.state().Crushed == 1) << r.best->moves;
    EXPECT_EQ(game.settlement().score, r.best->score) << r.best->moves;
}

// The browser's build has no threads: the stop from another thread and the threads' ends are
// tested natively only.
#if !defined(__EMSCRIPTEN__)
TEST(SolveLimits, AStopFromAnotherThreadEndsTheSearchWithWhatItFound) {
    const GameState start = busyStage();
    std::mutex m;
    std::condition_variable told;
    std::vector<SolveProgress> seen;
    SolveReport report;
    std::jthread worker([&](std::stop_token stop) {
        SolveOptions options;
        options.stop = stop;
        options.progress = [&](const SolveProgress& p) {
            std::lock_guard lock(m);
            seen.push_back(p);
            told.notify_all();
        };
        report = solvePosition(start, options);
    });
    {
        std::unique_lock lock(m);
        told.wait(lock, [&] { return seen.size() >= 2; });
    }
    worker.request_stop();
    worker.join();

    EXPECT_EQ(report.stop, SolveStop::Cancelled);
    expectHonest(start, report);
    // The figures only ever close in: more positions, a bound that never rises and stays above the best.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].states, seen[i - 1].states);
        ASSERT_TRUE(seen[i].upperBound && seen[i - 1].upperBound);
        EXPECT_LE(*seen[i].upperBound, *seen[i - 1].upperBound);
        if (seen[i].best) {
            EXPECT_GE(*seen[i].upperBound, *seen[i].best);
        }
    }
    EXPECT_EQ(seen.back().upperBound, report.upperBound);
}
#endif

TEST(SolveLimits, TheMemoryBoundHoldsAndIsSaid) {
    const GameState start = busyStage();
    for (unsigned threads : {1u, 4u}) {
        SolveOptions options;
        options.maxBytes = 12u << 20;
        options.threads = threads;
        std::uint64_t most = 0;
        options.progress = [&](const SolveProgress& p) { most = std::max(most, p.bytes); };
        const std::size_t before = allocatedBytes();
        std::size_t peak = 0;
        const SolveReport report = [&] {
            options.progress = [&](const SolveProgress& p) {
                most = std::max(most, p.bytes);
                peak = std::max(peak, allocatedBytes() - before);
            };
            return solvePosition(start, options);
        }();
        EXPECT_EQ(report.stop, SolveStop::MemoryBound) << threads;
        EXPECT_LE(most, options.maxBytes) << threads;
        // What the allocator really gave out, measured: the bound plus the threads' own few buffers.
        EXPECT_LE(peak, options.maxBytes + (1u << 20)) << threads;
        expectHonest(start, report);
    }
}

#if !defined(__EMSCRIPTEN__)
// The threads the system lists for this process, once it has let go of any that just ended (a
// joined thread may stay listed for a moment).
std::size_t threadsOfThisProcess(std::size_t expected) {
    std::size_t n = 0;
    for (int tries = 0; tries < 200; ++tries) {
        n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
        if (n <= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return n;
}

// Stopped at any moment, from the start to well into the search, a search on many threads ends
// them all and gives back every byte it took.
TEST(SolveLimits, AStopAtAnyMomentLeavesNoThreadAndNoMemory) {
    const GameState start = busyStage();
    const std::size_t threadsBefore = threadsOfThisProcess(1);
    for (int delayMs : {0, 1, 3, 10, 30, 100, 300}) {
        const std::size_t before = allocatedBytes();
        {
            std::stop_source stop;
            SolveReport report;
            std::thread worker([&] {
                SolveOptions options;
                options.stop = stop.get_token();
                options.threads = 8;
                report = solvePosition(start, options);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            stop.request_stop();
            worker.join();
            EXPECT_FALSE(report.provenOptimal) << delayMs;
            if (report.best) expectHonest(start, report);
        }
        EXPECT_EQ(threadsOfThisProcess(threadsBefore), threadsBefore) << delayMs;
        // The report's moves were freed with it; what is left over is the allocator's own keeping.
        EXPECT_LE(allocatedBytes(), before + (64u << 10)) << delayMs;
    }
}
#endif

// A deadline ends a search too big to prove with the best found so far, marked as not proven.
TEST(SolveLimits, ADeadlineGivesTheBestSoFar) {
    const GameState start = busyStage();
    SolveOptions options;
    options.threads = 4;
    options.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    const SolveReport report = solvePosition(start, options);
    EXPECT_EQ(report.stop, SolveStop::TimeBound);
    expectHonest(start, report);
}

// Busy stages small enough to prove: every thread count proves the same answers, after the very
// same positions, with moves that play to them.
TEST(SolveLimits, EveryThreadCountGivesTheSameAnswers) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const GameState start = randomField(seed, {{tcBottle, 16}, {tcSnowman, 6}, {tcKerosene, 1}, {tcStove, 1},
                                                   {tcSpring, 1}, {tcLanding, 1}, {tcStart, 1}});
        SolveOptions one;
        const SolveReport alone = solvePosition(start, one);
        ASSERT_TRUE(alone.provenOptimal) << seed;
        for (unsigned threads : {2u, 3u, 8u}) {
            SolveOptions options;
            options.threads = threads;
            const SolveReport r = solvePosition(start, options);
            EXPECT_TRUE(r.provenOptimal) << seed << " " << threads;
            EXPECT_EQ(r.states, alone.states) << seed << " " << threads;
            EXPECT_EQ(r.best ? r.best->score : -1, alone.best ? alone.best->score : -1) << seed << " " << threads;
            EXPECT_EQ(r.bestSuccess ? r.bestSuccess->score : -1, alone.bestSuccess ? alone.bestSuccess->score : -1) << seed;
            EXPECT_EQ(r.best ? r.best->moves : "", alone.best ? alone.best->moves : "") << seed << " " << threads;
            EXPECT_EQ(r.upperBound, alone.upperBound) << seed << " " << threads;
            EXPECT_EQ(r.clearable(), alone.clearable()) << seed << " " << threads;
        }
    }
    // The quick pass, played on every thread, finds the same ends.
    const GameState start = randomField(7, {{tcBottle, 16}, {tcSnowman, 6}, {tcKerosene, 1}, {tcStove, 1}, {tcStart, 1}});
    const solver::Tuning passFirst{0, 0, 0, 50000, 300000, 2000000, 64, 1};
    const SolveReport alone = solver::searchBest(start, {}, passFirst);
    SolveOptions eight;
    eight.threads = 8;
    const SolveReport shared = solver::searchBest(start, eight, passFirst);
    ASSERT_TRUE(alone.provenOptimal);
    EXPECT_TRUE(shared.provenOptimal);
    EXPECT_EQ(shared.states, alone.states);
    ASSERT_TRUE(shared.best && alone.best);
    EXPECT_EQ(shared.best->moves, alone.best->moves);
}

// Stopped by its bounds on a stage far too busy to prove, a search stores the very same positions
// and reports the very same ends and bounds on any number of threads: every batch of thousands of
// moves goes into the stores shard by shard, each in the batch's order, and only where a bound is
// near does the batch go in one move at a time.
TEST(SolveLimits, BoundedSearchesAgreeOnEveryThreadCount) {
    struct BoundCase {
        const char* name;
        std::uint64_t maxStates, maxBytes;
        SolveStop stop;
    };
    const BoundCase cases[] = {
        {"positions", 300000, 0, SolveStop::StateBound},
        {"memory", 0, 24u << 20, SolveStop::MemoryBound},
    };
    // Mapped, so its batches are played and stored on every thread.
    const GameState start = randomField(1, {{tcBottle, 48}, {tcSnowman, 8}, {tcKerosene, 1}, {tcStove, 1},
                                            {tcSpring, 1}, {tcLanding, 1}, {tcStart, 1}});
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto solve = [&](unsigned threads) {
            SolveOptions options;
            options.maxStates = c.maxStates;
            options.maxBytes = c.maxBytes;
            options.threads = threads;
            return solvePosition(start, options);
        };
        const SolveReport alone = solve(1);
        EXPECT_EQ(alone.stop, c.stop);
        EXPECT_GT(alone.states, 100000u) << "batches of thousands, so every shard has its share";
        expectHonest(start, alone);
        for (unsigned threads : {2u, 8u}) {
            const SolveReport r = solve(threads);
            EXPECT_EQ(r.stop, alone.stop) << threads;
            EXPECT_EQ(r.states, alone.states) << threads;
            ASSERT_TRUE(r.best && r.bestSuccess && alone.bestSuccess) << threads;
            EXPECT_EQ(r.best->moves, alone.best->moves) << threads;
            EXPECT_EQ(r.bestSuccess->moves, alone.bestSuccess->moves) << threads;
            EXPECT_EQ(r.upperBound, alone.upperBound) << threads;
            EXPECT_EQ(r.successUpperBound, alone.successUpperBound) << threads;
        }
    }
}

TEST(SolveLimits, AStateBoundIsSaid) {
    const GameState start = busyStage();
    SolveOptions options;
    options.maxStates = 5000;
    const SolveReport report = solvePosition(start, options);
    EXPECT_EQ(report.stop, SolveStop::StateBound);
    EXPECT_LE(report.states, 5000u);
    expectHonest(start, report);
}

#if !defined(__SANITIZE_ADDRESS__) && (!defined(__EMSCRIPTEN__) || defined(SLIDORA_SMALL_MEMORY_CEILING))
// The system refusing memory ends the search, not the program. (An address-space limit cannot
// be set under AddressSanitizer, which reserves its shadow memory up front. The browser's build
// cannot fork: its ceiling is set where the test program is linked, one of its own.)
TEST(SolveLimits, RunningOutOfMemoryEndsTheSearchWithTheBestFoundSoFar) {
    const GameState start = busyStage();
#if defined(__EMSCRIPTEN__)
    SolveOptions options;
    options.maxBytes = std::uint64_t{1} << 40;  // beyond anything the ceiling allows
    const SolveReport report = solvePosition(start, options);
    EXPECT_EQ(report.stop, SolveStop::OutOfMemory);
    expectHonest(start, report);
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/statm");
        std::uint64_t pages = 0;
        status >> pages;
        limit.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (24u << 20);
        setrlimit(RLIMIT_AS, &limit);
        SolveOptions options;
        options.maxBytes = std::uint64_t{1} << 40;  // beyond anything the limit allows
        const SolveReport r = solvePosition(start, options);
        const bool ok = r.stop == SolveStop::OutOfMemory && !r.provenOptimal && r.best && r.upperBound &&
                        *r.upperBound >= r.best->score;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the search died instead of answering";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}
#endif

}  // namespace
}  // namespace slidora::testing
