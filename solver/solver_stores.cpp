// The stores: positions and their rivals in shards, and how a batch goes into them.
#include "solver/solver_best_search.h"

namespace slidora::solver::best {

// Whether a stored rival outdoes the position. Whatever moves follow, they take the same path
// from both: the rival ends with 200 more per prize it holds beyond the position's, and the
// position gains over it at most the prizes in its reach the rival has taken. The latest few
// rivals are looked at one by one: a table of rivals by their prizes left found hardly any more
// (a few in a thousand) for half the memory of a stored position. Leaves the position's keys
// for rival().
void BestSearch::sharedPartsOf(const Position& p, std::uint64_t* key) const {
    const int placeWords = layout_.placeWords();
    layout_.packPlace(p, key);
    const std::vector<std::uint64_t>& moving = layout_.movingBits();
    for (int i = 0; i < layout_.itemWords(); ++i) key[placeWords + i] = p.taken[i] & moving[i];
}

// After the shared parts: the prizes left; what the position holds.
std::int32_t BestSearch::prizesLeftOf(const Position& p, std::int32_t tiles, const std::uint64_t* ahead, std::uint64_t* key) const {
    const int itemWords = layout_.itemWords(), leftAt = layout_.placeWords() + itemWords;
    const std::vector<std::uint64_t>& moving = layout_.movingBits();
    const std::vector<std::uint64_t>& bottles = layout_.bottleBits();
    for (int i = 0; i < itemWords; ++i) key[leftAt + i] = ahead[i] & ~p.taken[i] & bottles[i] & ~moving[i];
    return kBottleWorth * layout_.bottlesOf(p) - tiles;
}

// latestBatchOnly: only rivals the current batch added, for a position already weighed against
// the others.
SLIDORA_COUNTS_BITS bool BestSearch::outdone(const Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held,
                                         bool latestBatchOnly) const {
    const int itemWords = layout_.itemWords(), leftAt = layout_.placeWords() + itemWords;
    const auto at = s.rivalPlaces.find(key, h);
    if (!at || s.rivalMost[*at] < held) return false;
    int most = kRivalsLooked;
    if (latestBatchOnly) most = s.rivalBatch[*at] == batchNumber_ ? std::min<int>(most, static_cast<int>(s.rivalsInBatch[*at])) : 0;
    return s.rivalLists.anyOfLatest(
        *at, most, [&](std::int32_t rivalHeld, const std::uint64_t* left) __attribute__((always_inline)) {
            if (rivalHeld < held) return false;
            int onlyHere = 0;
            for (int i = 0; i < itemWords; ++i) onlyHere += std::popcount(key[leftAt + i] & ~left[i]);
            return rivalHeld - held >= kBottleWorth * onlyHere;
        });
}

// Keeps a stored position as a rival of later ones.
void BestSearch::rival(Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held) {
    const PackedSet::Spot spot = s.rivalPlaces.locate(key, h);  // the key's first words
    std::uint32_t at = 0;
    if (spot.index) {
        at = *spot.index;
    } else {
        at = s.rivalPlaces.insertAt(spot, key);
        s.rivalLists.add();
        s.rivalMost.push_back(held);
        s.rivalBatch.push_back(batchNumber_);
        s.rivalsInBatch.push_back(0);
    }
    s.rivalMost[at] = std::max(s.rivalMost[at], held);
    if (s.rivalBatch[at] != batchNumber_) {
        s.rivalBatch[at] = batchNumber_;
        s.rivalsInBatch[at] = 0;
    }
    ++s.rivalsInBatch[at];
    s.rivalLists.append(at, held, key + layout_.placeWords() + layout_.itemWords());
}

void BestSearch::lose(const Bound& b) {
    if (b.key == kNone) return;
    (b.goal ? lostGoal_ : lostOther_) = std::max(b.goal ? lostGoal_ : lostOther_, b.key);
}

// A move's next position into its shard, unless it is known for as few tiles, cannot beat the
// best end found or is outdone by a rival; what goes into the queue is left in its slot.
// checkLimits: one slot at a time, in the batch's order, each weighed against the limits.
void BestSearch::settle(Shard& s, std::size_t k, bool checkLimits) {
    Slot& slot = slots_[k];
    const Taken& t = batch_[k / 4];
    const std::uint64_t* words = &slotData_[k * slotWords_];
    const CompactSet::Spot spot = s.positions.locate(words, slot.hash);
    const auto known = spot.index;
    if (known && s.tiles[*known] <= slot.tiles) return;
    Bound b = slot.bound;
    const std::uint64_t* key = words + layout_.words();
    if (!useful(b) || (slot.rivals && outdone(s, key, slot.rivalHash, slot.held, true))) return;
    if (!known && checkLimits &&
        (stored_ >= maxStates_ || s.positions.size() >= kMostInShard || !roomForOne(s, slot.tiles))) {
        // Not stored: its bound goes into the bound of what was left unsearched.
        b.key = std::min(b.key, t.key);
        if (useful(b)) {
            lose(b);
            if (stop_ == SolveStop::None)
                stop_ = stored_ >= maxStates_ || s.positions.size() >= kMostInShard ? SolveStop::StateBound : SolveStop::MemoryBound;
        }
        return;
    }
    b.key = std::min(b.key, t.key);  // a position promises no more than the one it came from
    std::uint32_t local;
    if (known) {
        local = *known;
        s.tiles.set(local, slot.tiles);
        s.parent[local] = t.index | std::uint32_t{slot.d} << kIndexBits;
    } else {
        local = s.positions.insertAt(spot, words);
        s.tiles.push_back(slot.tiles);
        s.parent.push_back(t.index | std::uint32_t{slot.d} << kIndexBits);
        if (checkLimits) ++stored_;
    }
    if (slot.rivals) rival(s, key, slot.rivalHash, slot.held);
    slot.queued = true;
    slot.index = indexIn(local, s.number);
    slot.queuedBound = b;
}

// What a batch stopped by the system refusing memory leads to is no more than the bounds of
// its positions; the stores keep what they took.
void BestSearch::loseBatch() {
    for (const Taken& t : batch_) lose({t.key, t.goal});
    stop_ = SolveStop::OutOfMemory;
}

// The batch's ends, then its next positions into the shards, then into the queue, each in the
// order the batch was taken.
void BestSearch::settleBatch() {
    ++batchNumber_;
    for (const Taken& t : batch_)
        if (t.failed) return loseBatch();
    std::array<std::size_t, kShards> counts{};
    std::array<std::int32_t, kShards> mostTiles{};
    std::size_t total = 0;
    try {
        // Ends first: every shard then weighs its positions against the same best end.
        for (std::size_t k = 0; k < slots_.size() && k < 4 * batch_.size(); ++k)
            if (slots_[k].kind == Slot::End) record(slots_[k].end, batch_[k / 4].index, static_cast<int>(k % 4));
        for (auto& s : shards_) s->batchSlots.clear();
        for (std::size_t k = 0; k < 4 * batch_.size(); ++k)
            if (Slot& slot = slots_[k]; slot.kind == Slot::Next) {
                slot.queued = false;
                shards_[slot.shard]->batchSlots.push_back(k);
                ++counts[slot.shard];
                mostTiles[slot.shard] = std::max(mostTiles[slot.shard], slot.tiles);
                ++total;
            }
    } catch (const std::bad_alloc&) {
        return loseBatch();
    }
    slotListBytes_ = 0;
    for (const auto& s : shards_) slotListBytes_ += s->batchSlots.capacity() * sizeof(std::size_t);
    std::array<std::size_t, kShards> before{};
    for (int k = 0; k < kShards; ++k)
        if (counts[static_cast<std::size_t>(k)] != 0) before[static_cast<std::size_t>(k)] = shards_[static_cast<std::size_t>(k)]->bytes();
    if (batchFits(counts, mostTiles, total)) {
        try {
            growAhead(counts);
        } catch (const std::bad_alloc&) {
            return loseBatch();
        }
        std::atomic<int> nextShard{0};
        runOnTeam(
            [&](int) {
                for (int k; (k = nextShard.fetch_add(1)) < kShards;) settleShard(*shards_[static_cast<std::size_t>(k)]);
            },
            total);
        bool refused = false;
        stored_ = 0;
        for (auto& s : shards_) {
            refused = refused || s->refused;
            s->refused = false;
            stored_ += s->positions.size();
            if (counts[static_cast<std::size_t>(s->number)] != 0) storeBytes_ += s->bytes() - before[static_cast<std::size_t>(s->number)];
        }
        if (refused) return loseBatch();
    } else {
        // Near a limit: what fits is stored, as the batch was taken, and what does not is lost.
        bool refused = false;
        try {
            for (std::size_t k = 0; k < 4 * batch_.size(); ++k)
                if (const Slot& slot = slots_[k]; slot.kind == Slot::Next) settle(*shards_[slot.shard], k, true);
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        stored_ = 0;
        for (auto& s : shards_) stored_ += s->positions.size();
        storeBytes_ = shardBytes();
        if (refused) return loseBatch();
    }
    const std::size_t others = bytes() - queue_.bytes();
    for (std::size_t k = 0; k < 4 * batch_.size(); ++k) {
        const Slot& slot = slots_[k];
        if (slot.kind != Slot::Next || !slot.queued) continue;
        if (others + queue_.bytes() + queue_.bytesToGrow() > maxBytes_) {
            lose(slot.queuedBound);
            if (stop_ == SolveStop::None) stop_ = SolveStop::MemoryBound;
            continue;
        }
        try {
            queue_.push(slot.queuedBound.key, slot.index | (slot.queuedBound.goal ? kGoalFlag : 0));
        } catch (const std::bad_alloc&) {
            lose(slot.queuedBound);
            stop_ = SolveStop::OutOfMemory;
        }
    }
}

// Whether every next position of the batch fits in the limits, however many turn out new.
bool BestSearch::batchFits(const std::array<std::size_t, kShards>& counts,
                           const std::array<std::int32_t, kShards>& mostTiles, std::size_t total) const {
    if (stored_ + total > maxStates_) return false;
    std::size_t grow = places_.bytesToGrow() + queue_.bytesToGrow() + kSpareBytes;
    for (int k = 0; k < kShards; ++k) {
        const std::size_t count = counts[static_cast<std::size_t>(k)];
        if (count == 0) continue;
        const Shard& s = *shards_[static_cast<std::size_t>(k)];
        if (s.positions.size() + count > kMostInShard) return false;
        grow += s.bytesToGrowBy(count, mostTiles[static_cast<std::size_t>(k)]);
    }
    return bytes() + grow <= maxBytes_;
}

// One shard's part of the batch, on whichever thread takes it.
void BestSearch::settleShard(Shard& s) {
    const std::vector<std::size_t>& mine = s.batchSlots;
    try {
        for (std::size_t j = 0; j < mine.size(); ++j) {
            // The table is read at random: where the positions a few ahead belong is fetched meanwhile.
            if (j + kFetchAhead < mine.size()) s.positions.prefetch(slots_[mine[j + kFetchAhead]].hash);
            settle(s, mine[j], false);
        }
    } catch (const std::bad_alloc&) {
        s.refused = true;
    }
}

}  // namespace slidora::solver::best
