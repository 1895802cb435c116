#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "solver/solver_store.h"

namespace slidora::testing {
namespace {

using solver::BucketQueue;
using solver::ChainedLists;

// Our own arithmetic, so the cases are the same on every library.
struct Sequence {
    std::uint64_t state;
    std::uint64_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 11;
    }
};

// A key of words words whose bytes past keyBytes are zero, as the search packs them.
std::vector<std::uint64_t> keyFrom(std::uint64_t seed, int words, int keyBytes) {
    Sequence s{seed};
    std::vector<std::uint64_t> key(static_cast<std::size_t>(words));
    for (auto& w : key) w = s.next() ^ s.next() << 21;
    const int lastBytes = keyBytes - 8 * (words - 1);
    if (lastBytes < 8) key.back() &= (std::uint64_t{1} << (8 * lastBytes)) - 1;
    return key;
}

template <typename Set>
void checkSet(int words, int keyBytes) {
    SCOPED_TRACE(::testing::Message() << "words " << words << ", key bytes " << keyBytes << ", slot bytes " << sizeof(Set));
    Set set(words, 16, keyBytes);
    const int count = 40000;  // several times the first table: it grows while keys go in
    for (int i = 0; i < count; ++i) {
        const auto key = keyFrom(static_cast<std::uint64_t>(i), words, keyBytes);
        const auto [index, fresh] = set.insert(key.data());
        ASSERT_TRUE(fresh) << i;
        ASSERT_EQ(index, static_cast<std::uint32_t>(i));
    }
    std::vector<std::uint64_t> back(static_cast<std::size_t>(words));
    for (int i = 0; i < count; ++i) {
        const auto key = keyFrom(static_cast<std::uint64_t>(i), words, keyBytes);
        const auto [index, fresh] = set.insert(key.data());
        ASSERT_FALSE(fresh) << i;
        ASSERT_EQ(index, static_cast<std::uint32_t>(i));
        const auto spot = set.locate(key.data());
        ASSERT_EQ(spot.index, std::optional<std::uint32_t>(static_cast<std::uint32_t>(i)));
        set.copyKey(index, back.data());
        ASSERT_EQ(back, key);
    }
    for (int i = count; i < count + 2000; ++i)
        ASSERT_FALSE(set.find(keyFrom(static_cast<std::uint64_t>(i), words, keyBytes).data())) << i;
    EXPECT_EQ(set.size(), static_cast<std::uint32_t>(count));
}

// Each key gets its index once, is found again (its hash tag read back from the slot) and reads
// back whole, whatever the key's length and the width of the table's slots.
TEST(SolverStore, SetsFindEveryKeyTheyHoldAndNoOther) {
    const struct {
        int words, keyBytes;
    } cases[] = {{1, 5}, {1, 8}, {2, 12}, {3, 24}};
    for (const auto& c : cases) {
        checkSet<solver::PackedSet>(c.words, c.keyBytes);
        checkSet<solver::CompactSet>(c.words, c.keyBytes);
    }
}

// What a set or the tiles take as they grow is never more than they reckoned beforehand, one
// insert at a time or many at once, across the tables' growth by doubling and by half.
TEST(SolverStore, GrowingTakesNoMoreThanReckoned) {
    Sequence s{11};
    solver::CompactSet set(2, 16, 9);
    solver::TileStore tiles;
    std::uint64_t next = 0;
    int grew = 0;
    while (set.size() < 300000) {
        const std::size_t count = 1 + s.next() % (s.next() % 2 ? 8 : 6000);
        const std::size_t setReckoned = set.bytesToGrowBy(count), tilesReckoned = tiles.bytesToGrowBy(count, 1000);
        const std::size_t setBefore = set.bytes(), tilesBefore = tiles.bytes();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t one = set.bytesToGrow(), oneBefore = set.bytes();
            ASSERT_TRUE(set.insert(keyFrom(next++, 2, 9).data()).second);
            ASSERT_LE(set.bytes() - oneBefore, one);
            tiles.push_back(static_cast<std::int32_t>(s.next() % 1001));
        }
        ASSERT_LE(set.bytes() - setBefore, setReckoned) << set.size();
        ASSERT_LE(tiles.bytes() - tilesBefore, tilesReckoned) << tiles.size();
        grew += set.bytes() > setBefore + 4096 * 9;
    }
    EXPECT_GT(grew, 3);
}

// Tiles take two bytes while they fit, then four: the counts and the searched marks read the
// same across the widening, which its reckoning covers; a way with fewer tiles clears the mark.
TEST(SolverStore, TilesWidenKeepingCountsAndMarks) {
    solver::TileStore tiles;
    const std::int32_t most = solver::TileStore::kNarrowMost;
    for (std::int32_t i = 0; i < 20000; ++i) {
        tiles.push_back(i * 7 % (most + 1));
        if (i % 3 == 0) tiles.markSearched(static_cast<std::size_t>(i));
    }
    EXPECT_LE(tiles.bytes(), std::size_t{20000} * 2 + 8192);
    const std::size_t reckoned = tiles.bytesToGrowBy(1, most + 1), before = tiles.bytes();
    EXPECT_EQ(tiles.bytesToGrowBy(1, most), 0u);  // room in the last block, no widening
    tiles.push_back(most + 1);
    EXPECT_LE(tiles.bytes() - std::min(tiles.bytes(), before), reckoned);
    EXPECT_GE(reckoned, std::size_t{20001} * 4);  // both forms are held while it widens
    tiles.push_back(1 << 30);
    for (std::int32_t i = 0; i < 20000; ++i) {
        ASSERT_EQ(tiles[static_cast<std::size_t>(i)], i * 7 % (most + 1)) << i;
        ASSERT_EQ(tiles.searched(static_cast<std::size_t>(i)), i % 3 == 0) << i;
    }
    EXPECT_EQ(tiles[20000], most + 1);
    EXPECT_EQ(tiles[20001], 1 << 30);
    tiles.set(3, 2);
    EXPECT_EQ(tiles[3], 2);
    EXPECT_FALSE(tiles.searched(3));
    tiles.markSearched(20001);
    EXPECT_EQ(tiles[20001], 1 << 30);
    EXPECT_TRUE(tiles.searched(20001));
}

// Lists read only up to their latest kept records read those exactly as lists that keep all,
// while their chunks go round instead of piling up.
TEST(SolverStore, ListsKeepingTheLatestReadAsListsKeepingAll) {
    const int kept = 20, lists = 30;
    ChainedLists all(1), latest(1, kept);
    for (int i = 0; i < lists; ++i) {
        all.add();
        latest.add();
    }
    Sequence s{7};
    const auto read = [](const ChainedLists& l, std::uint32_t list, int most) {
        std::vector<std::pair<std::int32_t, std::uint64_t>> out;
        l.anyOfLatest(list, most, [&](std::int32_t figure, const std::uint64_t* words) {
            out.emplace_back(figure, words[0]);
            return false;
        });
        return out;
    };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 200; ++i) {
            // Most appends go to a few lists, so some grow long and some stay short.
            const auto list = static_cast<std::uint32_t>(s.next() % 4 == 0 ? s.next() % lists : s.next() % 3);
            const auto figure = static_cast<std::int32_t>(s.next() % 1000);
            const std::uint64_t word = s.next();
            all.append(list, figure, &word);
            latest.append(list, figure, &word);
        }
        for (std::uint32_t list = 0; list < lists; ++list)
            for (int most : {1, 7, 8, 9, 16, kept})
                ASSERT_EQ(read(latest, list, most), read(all, list, most)) << "round " << round << ", list " << list << ", most " << most;
    }
    // Each list holds its latest chunk and the kept ones behind it, in blocks of 4096 words.
    EXPECT_LT(latest.bytes(), all.bytes() / 2);
}

// Highest priority first, the latest first among equals, across the blocks a priority spans;
// priorities above the first given count as it.
TEST(SolverStore, QueueTakesTheHighestAndTheLatestFirst) {
    const std::int32_t highest = 100;
    BucketQueue queue(highest);
    std::map<std::int32_t, std::vector<std::uint64_t>> expected;  // per priority, the latest last
    Sequence s{3};
    std::uint64_t entry = 0;
    const auto pushSome = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const auto priority = static_cast<std::int32_t>(s.next() % 12) * 10 - 5;  // 105 counts as 100
            queue.push(priority, ++entry);
            expected[std::min(priority, highest)].push_back(entry);
        }
    };
    const auto popSome = [&](int n) {
        for (int i = 0; i < n && !queue.empty(); ++i) {
            auto top = std::prev(expected.end());
            ASSERT_EQ(queue.topPriority(), top->first);
            ASSERT_EQ(queue.pop(), top->second.back());
            top->second.pop_back();
            if (top->second.empty()) expected.erase(top);
        }
    };
    for (int round = 0; round < 6; ++round) {
        pushSome(3000);
        popSome(2000);
        std::map<std::int32_t, std::vector<std::uint64_t>> seen;
        queue.forEach([&](std::int32_t priority, std::uint64_t e) { seen[priority].push_back(e); });
        ASSERT_EQ(seen, expected);
    }
    popSome(1 << 20);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(expected.empty());
}

// A block emptied by one priority takes the entries of another: the queue holds what it holds
// now, not every priority's most.
TEST(SolverStore, QueueBlocksEmptiedServeOtherPriorities) {
    BucketQueue queue(1000);
    std::size_t first = 0;
    for (std::int32_t priority = 1000; priority > 990; --priority) {
        for (std::uint64_t i = 0; i < 5000; ++i) queue.push(priority, i);
        const std::size_t held = queue.bytes();
        while (!queue.empty()) queue.pop();
        // Only the priorities' own short lists of blocks add up, far below the 40 000 bytes
        // of entries each priority held.
        if (priority < 1000) EXPECT_LE(held, first + 4096) << priority;
        else first = held;
    }
}

}  // namespace
}  // namespace slidora::testing
