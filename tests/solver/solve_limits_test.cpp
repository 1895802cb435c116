// A search that cannot finish: stopped from another thread, by its memory bound or by the system
// refusing memory, it still answers with the best found, a proven upper bound and no claim of proof.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/game.h"
#include "solver/solver.h"
#include "tests/solver/random_field.h"

namespace slidora::testing {
namespace {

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

TEST(SolveLimits, TheMemoryBoundHoldsAndIsSaid) {
    const GameState start = busyStage();
    SolveOptions options;
    options.maxBytes = 12u << 20;
    std::uint64_t most = 0;
    options.progress = [&](const SolveProgress& p) { most = std::max(most, p.bytes); };
    const SolveReport report = solvePosition(start, options);
    EXPECT_EQ(report.stop, SolveStop::MemoryBound);
    EXPECT_LE(most, options.maxBytes);
    expectHonest(start, report);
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

#if !defined(__SANITIZE_ADDRESS__)
// The system refusing memory ends the search, not the program. (An address-space limit cannot
// be set under AddressSanitizer, which reserves its shadow memory up front.)
TEST(SolveLimits, RunningOutOfMemoryEndsTheSearchWithTheBestFoundSoFar) {
    const GameState start = busyStage();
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
}
#endif

}  // namespace
}  // namespace slidora::testing
