// A shard's large table grown ahead of a batch on several threads: every key is found again
// with its index, whatever thread took which part, and a search whose shards grow so stores
// the same positions on every thread count.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "core/game.h"
#include "solver/solver.h"
#include "solver/solver_growth.h"
#include "tests/solver/random_field.h"

namespace slidora::testing {
namespace {

using solver::TableGrowth;

// Our own arithmetic, so the keys are the same on every library.
std::vector<std::uint64_t> keyOf(std::uint64_t n, int words) {
    std::vector<std::uint64_t> key(static_cast<std::size_t>(words));
    std::uint64_t state = n * 0x9e3779b97f4a7c15u + 1;
    for (auto& w : key) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        w = state >> 7;
    }
    return key;
}

// Parts taken by four threads, each its share from the far end, so no part goes in order.
template <typename Job>
void onFourThreads(Job job) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int part = solver::TableGrowth<std::uint32_t>::kParts - 1 - t; part >= 0; part -= 4) job(part);
        });
    for (auto& t : threads) t.join();
}

template <typename Word>
void growAndCheck(std::size_t spillRoom) {
    SCOPED_TRACE(::testing::Message() << "slot bytes " << sizeof(Word) << ", spill room " << spillRoom);
    using Set = solver::BasicPackedSet<Word>;
    const int words = 3;
    Set set(words, 1024);
    // Tables of more than 65536 slots both, the second too small for the batch, whichever way
    // the set grows.
    const std::uint32_t before = 50000, after = 100000;
    for (std::uint32_t n = 0; n < before; ++n) ASSERT_EQ(set.insert(keyOf(n, words).data()).first, n);
    const std::size_t slots = TableGrowth<Word>::slotsFor(set, after - before);
    ASSERT_GE(slots * 3, std::size_t{after} * 4) << "room for the batch";
    EXPECT_EQ(TableGrowth<Word>::slotsFor(set, 100), 0u) << "room enough: no growth";
    {
        TableGrowth<Word> growth(set, slots, spillRoom);
        onFourThreads([&](int part) { growth.hashPart(part); });
        onFourThreads([&](int part) { growth.placePart(part); });
        growth.finish();
    }
    for (std::uint32_t n = 0; n < before; ++n) ASSERT_EQ(set.find(keyOf(n, words).data()), n) << n;
    for (std::uint32_t n = before; n < after; ++n) ASSERT_FALSE(set.find(keyOf(n, words).data())) << n;
    // The batch it grew for goes in, and every key stays where it was.
    for (std::uint32_t n = before; n < after; ++n) ASSERT_EQ(set.insert(keyOf(n, words).data()), std::make_pair(n, true));
    for (std::uint32_t n = 0; n < after; ++n) ASSERT_EQ(set.insert(keyOf(n, words).data()), std::make_pair(n, false)) << n;
    // The table it grew to is the one the set grows to as the keys come: no larger, none left beside it.
    Set grownAsTheyCame(words, 1024);
    for (std::uint32_t n = 0; n < after; ++n) grownAsTheyCame.insert(keyOf(n, words).data());
    EXPECT_EQ(set.bytes(), grownAsTheyCame.bytes());
}

TEST(TableGrowth, EveryKeyIsFoundAgainWithItsIndex) {
    // No room to spill: the table is built again from the keys, on one thread.
    for (std::size_t spillRoom : {TableGrowth<std::uint32_t>::kSpillRoom, std::size_t{0}}) {
        growAndCheck<std::uint32_t>(spillRoom);
        growAndCheck<std::uint64_t>(spillRoom);
    }
}

// Enough positions that the shards' tables are grown ahead of their batches, on every thread.
TEST(TableGrowth, ASearchWhoseShardsGrowStoresTheSameOnEveryThreadCount) {
    const GameState start = randomField(1, {{tcBottle, 48}, {tcSnowman, 8}, {tcKerosene, 1}, {tcStove, 1},
                                            {tcSpring, 1}, {tcLanding, 1}, {tcStart, 1}});
    const auto solve = [&](unsigned threads) {
        SolveOptions options;
        options.maxStates = 1000000;  // some 62000 a shard: each table grows past 65536 slots
        options.threads = threads;
        return solvePosition(start, options);
    };
    const SolveReport alone = solve(1);
    ASSERT_EQ(alone.stop, SolveStop::StateBound);
    ASSERT_TRUE(alone.best && alone.bestSuccess);
    for (unsigned threads : {2u, 3u, 8u}) {
        const SolveReport r = solve(threads);
        EXPECT_EQ(r.stop, alone.stop) << threads;
        EXPECT_EQ(r.states, alone.states) << threads;
        ASSERT_TRUE(r.best && r.bestSuccess) << threads;
        EXPECT_EQ(r.best->moves, alone.best->moves) << threads;
        EXPECT_EQ(r.bestSuccess->moves, alone.bestSuccess->moves) << threads;
        EXPECT_EQ(r.upperBound, alone.upperBound) << threads;
        EXPECT_EQ(r.successUpperBound, alone.successUpperBound) << threads;
    }
}

}  // namespace
}  // namespace slidora::testing
