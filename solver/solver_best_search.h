#pragma once

// The best-first search behind searchBest, in parts: the frontier and its batches
// (solver_search.cpp), the bounds (solver_bounds.cpp), the stores in their shards
// (solver_stores.cpp), the routes and the look ahead for a good end (solver_routes.cpp).

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/rule_numbers.h"
#include "solver/solver_layout.h"
#include "solver/solver_outlook.h"
#include "solver/solver_places.h"
#include "solver/solver_rules.h"
#include "solver/solver_search.h"
#include "solver/solver_step.h"
#include "solver/solver_store.h"
#include "solver/solver_team.h"

namespace slidora::solver::best {

inline constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
inline constexpr std::uint32_t kGoalFlag = 0x80000000u;
inline constexpr int kStopCheckEvery = 256;      // positions searched between looks at the stop request
inline constexpr int kProgressEvery = 1 << 14;
// Places mapped at most once a search has run long (about twelve seconds); a map stops sooner
// at its share of the memory.
inline constexpr std::uint32_t kMostLatePlaces = 1000000;
// A search that stores some positions (Tuning) is worth weighing the hardest bottles for (a tenth
// of a second or so): it bounds each position by the best any way can make of them. As it
// grows, they are weighed again, more of them. One that goes on longer is worth a quick pass that
// looks for a good end (a third of a second or so): the search proper sets aside sooner what
// cannot beat it, and a search stopped early has a better end to show. One that goes on far
// longer gets a pass eight times as wide (a few seconds).
// The passes: positions kept for each number of moves, and moves played at most.
inline constexpr std::size_t kFirstPassWidth = 256;
inline constexpr std::uint64_t kFirstPassMoves = 400000;
inline constexpr std::size_t kWidePassWidth = 2048;
inline constexpr std::uint64_t kWidePassMoves = 3200000;
inline constexpr std::size_t kWeighSpare = std::size_t{16} << 20;  // the weighing's own working memory, about
inline constexpr std::size_t kHardestFigures[] = {std::size_t{1} << 18, std::size_t{1} << 21};
inline constexpr int kFewestHardest = 6;  // bottles the first weighing takes at least, when there are as many
// Rivals looked at, the latest first, before a position is taken as not outdone by any. They lie
// side by side, so a look costs little beside a hash look-up.
inline constexpr int kRivalsLooked = 128;
// A batch takes one position for each few stored (Tuning), up to the most: small searches go one
// position at a time, as deep as they can, and large ones give every thread plenty to do.
inline constexpr std::size_t kMostTaken = 2048;
inline constexpr std::size_t kTakenPerGrab = 16;   // positions a thread takes from the batch at a time
inline constexpr int kMostThreads = 256;
inline constexpr std::size_t kFetchAhead = 4;  // slots ahead whose next positions are fetched
// The stores are split in this many shards, whatever the threads: a position's index holds its
// shard in its low bits, its place in the shard above them, 30 bits in all, so a parent's index
// and the move from it share a word.
inline constexpr int kShardBits = 4;
inline constexpr int kShards = 1 << kShardBits;
inline constexpr int kIndexBits = 30;
inline constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << kIndexBits) - 1;
inline constexpr std::uint32_t kMostInShard = (std::uint32_t{1} << (kIndexBits - kShardBits)) - 1;
static_assert(kMostInShard <= CompactSet::kMostKeys);  // a shard's positions keep 32-bit slots
// Room kept for what grows outside the stores while a batch is played (the outlooks of places
// found as the search goes among them).
inline constexpr std::size_t kSpareBytes = 11 * (std::size_t{1} << 16) * sizeof(std::uint64_t);

// What the outlook of a place (hero and snowmen cells) says, kept per place.
struct PlaceOutlook {
    std::uint32_t first = 0;  // index of its item words in the store
    bool litStove = false, unlitStove = false, crush = false;
};

struct EndFound {
    PlayResult result = PlayResult::Playing;
    std::int32_t score = 0, tiles = 0, bottles = 0;
    std::string moves;
};

class BestSearch {
public:
    BestSearch(const GameState& position, const SolveOptions& options, const Tuning& tuning);

    SolveReport run();

private:
    struct Bound {
        std::int32_t key = kNone;  // the bound the queue orders by
        bool goal = false;         // the goal may still be reached; else only a crush may end the game
    };

    // place: the position's place in the map, when the caller knows it.
    Bound boundOf(const Position& p, std::int32_t tiles, const std::uint64_t** aheadOut = nullptr,
                  std::optional<std::uint32_t> place = std::nullopt);
    const PlaceOutlook& outlookOf(const Position& p);
    bool useful(const Bound& b) const {
        if (b.key == kNone) return false;
        return b.key > (b.goal ? success_ : std::max(success_, failure_));
    }
    // A position taken from the queue to be searched in the current batch.
    struct Taken {
        std::uint32_t index = 0;
        std::int32_t tiles = 0, key = kNone;
        bool goal = false;
        bool failed = false;  // the system refused memory while its moves were played
    };
    // What one move from a taken position led to, found by any thread; the stores take it in
    // order afterwards, so what the search holds never depends on which thread found what.
    struct Slot {
        enum Kind : std::uint8_t { Nothing, End, Next } kind = Nothing;
        bool rivals = false;  // its rival key and what it holds were written
        std::uint8_t d = 0;
        std::int32_t tiles = 0, held = 0;
        std::uint8_t shard = 0;  // where the next position is stored
        std::uint64_t hash = 0;  // of the next position's key
        std::uint64_t rivalHash = 0;  // of its rivals' shared parts
        Bound bound;
        MoveOutcome end;
        // Set when its shard stored it: what goes into the queue, in the batch's order.
        bool queued = false;
        std::uint32_t index = 0;
        Bound queuedBound;
    };
    // What a searching thread works with alone.
    struct Worker {
        explicit Worker(const Layout& layout) : stepper(layout) {}
        Stepper stepper;
        Position next;
        std::vector<std::uint64_t> here;
    };
    // The stored positions and their rivals, split by the hash of the rivals' shared parts: a
    // position, every way to it and all its rivals are in one shard. In a batch each shard takes
    // the moves that lead into it in the batch's order, on a thread of its own; what it holds
    // depends on those moves alone, so never on the threads.
    struct Shard {
        Shard(const Layout& layout, int n)
            : number(n), positions(layout.words(), 256, layout.keyBytes()), rivalPlaces(layout.placeWords() + layout.itemWords(), 256),
              rivalLists(layout.itemWords(), kRivalsLooked) {}
        int number;
        CompactSet positions;
        TileStore tiles;                   // fewest tiles to each position found so far, and whether searched with them
        BlockArray<std::uint32_t> parent;  // of the way with fewest tiles: its index, the move above it
        // Rivals: stored positions that share their place, their kerosene and the items that can
        // stop a push, and so move alike; they differ only in prizes (the other bottles) and tiles.
        // One that holds more, by 200 for each prize only the other can still take, ends every game
        // at least as well, so the other need not be searched.
        PackedSet rivalPlaces;                  // those shared parts
        BlockArray<std::int32_t> rivalMost;     // per rival place: the most any rival there holds
        // Per rival place, its rivals side by side, so a look at the latest reads memory in order:
        // per rival, what it holds (200 per bottle taken, less tiles) and the prizes still within
        // its reach.
        ChainedLists rivalLists;
        // Per rival place: the last batch that added rivals there, and how many it added.
        BlockArray<std::uint32_t> rivalBatch, rivalsInBatch;
        std::uint32_t mappedFrom = 0;  // positions stored before a late map; their bounds are older
        std::vector<std::size_t> batchSlots;  // the batch's slots that lead here, in order
        bool refused = false;                 // the system refused memory in this batch

        std::size_t bytes() const {
            return positions.bytes() + tiles.bytes() + parent.bytes() + rivalPlaces.bytes() + rivalMost.bytes() +
                   rivalLists.bytes() + rivalBatch.bytes() + rivalsInBatch.bytes();
        }
        // Memory count more positions may take at most, each a rival in a place of its own, the
        // most tiles to any of them being mostTiles.
        std::size_t bytesToGrowBy(std::size_t count, std::int32_t mostTiles) const {
            return positions.bytesToGrowBy(count) + tiles.bytesToGrowBy(count, mostTiles) +
                   parent.bytesToGrowBy(count) + rivalPlaces.bytesToGrowBy(count) + rivalMost.bytesToGrowBy(count) +
                   rivalLists.bytesToGrowBy(count) + rivalBatch.bytesToGrowBy(count) +
                   rivalsInBatch.bytesToGrowBy(count);
        }
    };
    static std::uint32_t indexIn(std::uint32_t local, int shard) { return local << kShardBits | static_cast<std::uint32_t>(shard); }
    static std::uint32_t localOf(std::uint32_t index) { return index >> kShardBits; }
    Shard& shardOf(std::uint32_t index) const { return *shards_[index & (kShards - 1)]; }
    std::int32_t tilesOf(std::uint32_t index) const { return shardOf(index).tiles[localOf(index)]; }

    bool takeBatch(std::size_t most);
    // unmapped: the work asks nothing of the outlooks found as the search goes, so it may run on
    // every thread before the places are mapped.
    void runOnTeam(const std::function<void(int)>& work, std::size_t items, bool unmapped = false);
    PlaceMap::ForEach teamForEach(bool heavy);
    void playBatch();
    void expand(Worker& w, const Taken& t, Slot* slots, std::uint64_t* words);
    void settleBatch();
    void growAhead(const std::array<std::size_t, kShards>& counts);
    bool batchFits(const std::array<std::size_t, kShards>& counts, const std::array<std::int32_t, kShards>& mostTiles,
                   std::size_t total) const;
    void settleShard(Shard& s);
    void settle(Shard& s, std::size_t k, bool checkLimits);
    void loseBatch();
    void lose(const Bound& b);
    void sharedPartsOf(const Position& p, std::uint64_t* key) const;
    std::int32_t prizesLeftOf(const Position& p, std::int32_t tiles, const std::uint64_t* ahead, std::uint64_t* key) const;
    bool outdone(const Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held, bool latestBatchOnly) const;
    void rival(Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held);
    std::int32_t bestTaking(const Position& p, const std::uint64_t* ahead, const std::int32_t* via, const std::uint16_t* order,
                            std::int32_t least);
    void record(const MoveOutcome& end, std::uint32_t from, int d);
    template <typename Moves>
    void record(const MoveOutcome& end, Moves moves);
    void firstPass(const Position& start, std::size_t width, std::uint64_t most);
    std::string movesTo(std::uint32_t index) const;
    // What the search holds, its shards as they were after the last batch.
    std::size_t bytes() const {
        return batchBytes_ + slotListBytes_ + (map_ ? map_->bytes() : 0) + storeBytes_ + places_.bytes() + placeItems_.bytes() +
               placeOutlooks_.bytes() + queue_.bytes();
    }
    std::size_t shardBytes() const {
        std::size_t stores = 0;
        for (const auto& s : shards_) stores += s->bytes();
        return stores;
    }
    // With the shards as they are now: for a batch stored one position at a time.
    bool roomForOne(const Shard& s, std::int32_t tiles) const {
        return bytes() - storeBytes_ + shardBytes() + s.bytesToGrowBy(1, tiles) + places_.bytesToGrow() +
                   queue_.bytesToGrow() + kSpareBytes <=
               maxBytes_;
    }
    void report(SolveReport& out);
    void weighHardest();
    void mapPlaces(std::uint32_t most, std::size_t share);
    void mapLate();
    void tellProgress();
    std::int32_t upperBoundNow();

    Layout layout_;
    OutlookFinder outlooks_;
    std::optional<PlaceMap> map_;  // when its places fit in a share of the memory
    const SolveOptions& options_;
    Tuning tuning_;
    std::uint64_t maxStates_ = 0, maxBytes_ = 0;

    std::vector<std::unique_ptr<Shard>> shards_;
    PackedSet rivalHasher_;       // hashes rivals' shared parts the way every shard does
    std::uint64_t stored_ = 0;    // positions in all shards
    std::size_t storeBytes_ = 0;  // what the shards held after the last batch
    std::size_t slotListBytes_ = 0;  // the shards' lists of the batch's slots
    std::uint32_t rootIndex_ = 0;
    PackedSet places_;
    BlockArray<std::uint64_t> placeItems_;  // per place: the items it may still reach
    BlockArray<PlaceOutlook> placeOutlooks_;
    BucketQueue queue_;
    int rivalWords_ = 0;
    std::vector<std::uint64_t> rivalKey_;    // the shared parts, then the prizes left

    // The batch: positions taken from the queue together, their moves played by every thread.
    std::vector<Taken> batch_;
    std::vector<Slot> slots_;               // four per taken position
    std::vector<std::uint64_t> slotData_;   // per slot: the next position's key, then its rival key
    std::size_t slotWords_ = 0;
    std::size_t batchBytes_ = 0;
    std::uint32_t batchNumber_ = 0;
    std::uint64_t searched_ = 0;
    int threads_ = 1;
    std::optional<Team> team_;
    std::vector<std::unique_ptr<Worker>> workers_;  // one per thread; the first is the caller's

    std::int32_t success_ = kNone, failure_ = kNone;  // scores of the best ends found
    std::optional<EndFound> best_, bestSuccess_;
    std::int32_t lostGoal_ = kNone, lostOther_ = kNone;  // bounds of positions the limits kept out
    SolveStop stop_ = SolveStop::None;
    std::int32_t rootKey_ = kNone;

    std::vector<std::uint64_t> here_, child_, place_;
    std::mutex outlookMutex_;
    std::vector<std::uint64_t> hardBits_;  // the items the map weighs as the hardest
    int weighed_ = 0;                      // times the hardest bottles were weighed, or could not be
    bool lateTried_ = false;               // the places were mapped, or tried, once the search ran long
    int passes_ = 0;                       // quick passes made
};

}  // namespace slidora::solver::best
