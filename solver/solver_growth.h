#pragma once

// A large hash table grown ahead of a batch, on every thread at once. Grown as the keys come, a
// shard's table is rebuilt on the one thread storing that shard while the others wait for it:
// a few dozen times a search, tens of milliseconds each. In parts: first each key's slot in the
// new table is found from its hash (the old table holds them meanwhile: it has a slot for every
// key), then each region of the new table is cleared and takes the keys that belong in it, in
// the order they were kept; the few that run past its end are placed last, in order. Which
// thread takes which part changes nothing: the table comes out the same.

#include <array>
#include <cstdint>
#include <vector>

#include "solver/solver_store.h"

namespace slidora::solver {

template <typename Word>
class TableGrowth {
public:
    using Set = BasicPackedSet<Word>;
    static constexpr int kParts = 16;
    // Smaller tables grow in no time as they are.
    static constexpr std::size_t kLeastSlots = std::size_t{1} << 16;
    // Keys of a part that may run past its region's end; more, and the table is built again at
    // the end, on one thread, from the keys themselves.
    static constexpr std::size_t kSpillRoom = 512;

    // The table a set needs for count more keys, when it is large and needs one; else 0. A slot
    // of the old table must hold a key's new slot beside its tag.
    static std::size_t slotsFor(const Set& set, std::size_t count) {
        const std::size_t now = set.table_.size();
        std::size_t slots = now;
        while (Set::full(std::size_t{set.size()} + count, slots)) slots = Set::grown(slots);
        // Beyond what a slot holds, or what a hash scales to: the set grows as it fills, and says so.
        if (now < kLeastSlots || slots == now || slots - 1 > Set::kMostKeys || std::uint64_t{slots} > std::uint64_t{1} << 32) return 0;
        return slots;
    }

    // Takes the memory; throws std::bad_alloc with the set as it was. spillRoom: per part.
    TableGrowth(Set& set, std::size_t slots, std::size_t spillRoom = kSpillRoom)
        : set_(set), bigger_(slots, typename HashSlots<Word>::Unfilled{}), keys_(set.size()), spillRoom_(spillRoom) {
        for (auto& s : scratch_) s.resize(static_cast<std::size_t>(set.words_));
        for (auto& s : spill_) s.reserve(spillRoom);
    }

    // Every part hashed before any is placed.
    void hashPart(int part) {
        std::uint64_t* key = scratch_[static_cast<std::size_t>(part)].data();
        for (std::uint32_t index = first(keys_, part); index < first(keys_, part + 1); ++index) {
            set_.copyKey(index, key);
            const std::uint64_t h = set_.hash(key);
            set_.table_[index] = Set::tagOf(h) | static_cast<Word>(Set::homeIn(h, bigger_.size()));
        }
    }
    void placePart(int part) {
        const std::size_t begin = first(bigger_.size(), part), end = first(bigger_.size(), part + 1);
        for (std::size_t at = begin; at < end; ++at) bigger_[at] = 0;
        auto& spill = spill_[static_cast<std::size_t>(part)];
        for (std::uint32_t index = 0; index < keys_; ++index) {
            const Word entry = set_.table_[index];
            std::size_t at = entry & static_cast<Word>(Set::kMostKeys);
            if (at < begin || at >= end) continue;
            while (at < end && bigger_[at] != 0) ++at;
            if (at < end) {
                bigger_[at] = (entry & ~static_cast<Word>(Set::kMostKeys)) | (index + 1);
            } else if (spill.size() < spillRoom_) {
                spill.push_back(index);
            } else {
                overflow_[static_cast<std::size_t>(part)] = true;
            }
        }
    }
    // On one thread, once every part is placed: the set takes the new table.
    void finish() {
        bool over = false;
        for (bool o : overflow_) over = over || o;
        if (over) {
            for (std::size_t at = 0; at < bigger_.size(); ++at) bigger_[at] = 0;
            set_.fill(bigger_, scratch_[0].data());
        } else {
            for (const auto& spill : spill_)
                for (std::uint32_t index : spill) place(set_.table_[index], index);
        }
        set_.table_.swap(bigger_);
    }

private:
    template <typename N>
    static N first(N count, int part) {
        return static_cast<N>(static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(part) / kParts);
    }
    // A key's entry at the first free slot from its own, round the end.
    void place(Word entry, std::uint32_t index) {
        std::size_t at = entry & static_cast<Word>(Set::kMostKeys);
        while (bigger_[at] != 0) at = at + 1 == bigger_.size() ? 0 : at + 1;
        bigger_[at] = (entry & ~static_cast<Word>(Set::kMostKeys)) | (index + 1);
    }

    Set& set_;
    HashSlots<Word> bigger_;
    std::uint32_t keys_;
    std::size_t spillRoom_;
    std::array<std::vector<std::uint64_t>, kParts> scratch_;
    std::array<std::vector<std::uint32_t>, kParts> spill_;
    std::array<bool, kParts> overflow_{};
};

}  // namespace slidora::solver
