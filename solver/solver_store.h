#pragma once

// Storage for the solver: packed positions found by hashing, the tiles to them, lists of records
// per key, and (solver_queue.h) the queue of positions still to search, all grown in steps whose
// memory is known before it is taken.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "solver/solver_blocks.h"
#include "solver/solver_queue.h"

namespace slidora::solver {

template <typename Word>
class TableGrowth;

// A set of keys of a fixed number of 64-bit words; each key gets the index of its insertion.
// A key whose last bytes are always zero is kept without them (keyBytes): the bytes are read
// as the words' own, lowest first. A slot of the table is a Word: 64 bits hold any index and a
// 32-bit tag; 32 bits hold half the memory a key costs there, for indices below 2^27 and a 5-bit
// tag (a look-up then reads a key whose hash differs for about one occupied slot in 32 it passes).
template <typename Word>
class BasicPackedSet {
    friend class TableGrowth<Word>;  // grows a large table on several threads (solver_growth.h)

public:
    static_assert(std::endian::native == std::endian::little);
    static constexpr int kIndexBits = sizeof(Word) == 8 ? 32 : 27;
    static constexpr std::uint64_t kMostKeys = (std::uint64_t{1} << kIndexBits) - 1;  // indices + 1 fit

    explicit BasicPackedSet(int words, std::size_t slots = 1024, int keyBytes = 0)
        : words_(words), bytes_(keyBytes > 0 ? keyBytes : 8 * words), keys_(static_cast<std::size_t>(bytes_)), table_(slots),
          scratch_() {}

    int words() const { return words_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(keys_.size()); }
    void copyKey(std::uint32_t index, std::uint64_t* out) const {
        out[words_ - 1] = 0;
        std::memcpy(out, keys_.record(index), static_cast<std::size_t>(bytes_));
    }

    // A key's hash, found once for the look-ups below that take it.
    std::uint64_t hashOf(const std::uint64_t* key) const { return hash(key); }
    // Asks the processor to fetch where a key of this hash belongs, ahead of its look-up.
    void prefetch(std::uint64_t h) const { __builtin_prefetch(table_.data() + home(h)); }

    std::optional<std::uint32_t> find(const std::uint64_t* key) const { return find(key, hash(key)); }
    std::optional<std::uint32_t> find(const std::uint64_t* key, std::uint64_t h) const {
        const Word entry = table_[slot(key, h)];
        if (entry == 0) return std::nullopt;
        return indexOf(entry);
    }
    // Where a key is or belongs, found once for a look-up that may be followed by an insert.
    struct Spot {
        std::size_t slot = 0;
        Word tag = 0;
        std::optional<std::uint32_t> index;  // when the key is there
    };
    Spot locate(const std::uint64_t* key) const { return locate(key, hash(key)); }
    Spot locate(const std::uint64_t* key, std::uint64_t h) const {
        const std::size_t at = slot(key, h);
        if (table_[at] == 0) return {at, tagOf(h), std::nullopt};
        return {at, tagOf(h), indexOf(table_[at])};
    }
    // Inserts a key that locate found missing, with nothing inserted since.
    std::uint32_t insertAt(const Spot& spot, const std::uint64_t* key) {
        const std::uint32_t index = size();
        keys_.append(reinterpret_cast<const unsigned char*>(key));
        table_[spot.slot] = spot.tag | (index + 1);
        if (full(size())) grow();
        return index;
    }

    // The key's index and whether it was new.
    std::pair<std::uint32_t, bool> insert(const std::uint64_t* key) {
        const std::uint64_t h = hash(key);
        const std::size_t at = slot(key, h);
        if (table_[at] != 0) return {indexOf(table_[at]), false};
        const std::uint32_t index = size();
        keys_.append(reinterpret_cast<const unsigned char*>(key));
        table_[at] = tagOf(h) | (index + 1);
        if (full(size())) grow();
        return {index, true};
    }

    std::size_t bytes() const { return keys_.bytes() + table_.size() * sizeof(Word); }
    // Memory the next insert may take, at its peak.
    std::size_t bytesToGrow() const {
        const bool rehash = full(std::size_t{size()} + 1);
        return keys_.bytesToGrow() + (rehash ? grown(table_.size()) * sizeof(Word) : 0);
    }
    // Memory the next count inserts may take at their peak: the last table and the one before.
    std::size_t bytesToGrowBy(std::size_t count) const {
        std::size_t slots = table_.size(), before = slots;
        while (full(std::size_t{size()} + count, slots)) before = slots, slots = grown(slots);
        if (slots == table_.size()) return keys_.bytesToGrowBy(count);
        return keys_.bytesToGrowBy(count) + (slots + (before > table_.size() ? before : 0)) * sizeof(Word);
    }

private:
    // Up to three quarters full: the tags keep the longer runs of probes within the table's own
    // cache lines, and a table a quarter emptier would cost a position more than its key.
    bool full(std::size_t keys) const { return full(keys, table_.size()); }
    static bool full(std::size_t keys, std::size_t slots) { return keys * 4 > slots * 3; }
    // Sets of 32-bit slots hold the many positions: once large they grow by half, so they hold
    // fewer empty slots at any size and their growing holds less beside them. Others double,
    // rehashing less often.
    static std::size_t grown(std::size_t slots) {
        return sizeof(Word) == 4 && slots >= 1024 ? slots / 2 * 3 : 2 * slots;
    }
    // Where a key of hash h starts looking: the hash's low half scaled to the table (any size,
    // no division); the tags are its high bits.
    std::size_t home(std::uint64_t h) const { return homeIn(h, table_.size()); }
    static std::size_t homeIn(std::uint64_t h, std::size_t slots) {
        return static_cast<std::size_t>(((h & 0xffffffffu) * std::uint64_t{slots}) >> 32);
    }
    static std::uint64_t mix(std::uint64_t h) {
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9u;
        h ^= h >> 29;
        return h;
    }
    // Keys are a few words: a plain loop beats a call to the library's compare.
    bool same(const std::uint64_t* a, const unsigned char* b) const {
        const int whole = bytes_ / 8;
        for (int i = 0; i < whole; ++i) {
            std::uint64_t w;
            std::memcpy(&w, b + 8 * i, 8);
            if (a[i] != w) return false;
        }
        std::uint64_t rest = 0;  // the last word's bytes kept, lowest first
        for (int k = bytes_ - 1; k >= 8 * whole; --k) rest = rest << 8 | b[k];
        return whole * 8 == bytes_ || a[whole] == rest;
    }
    std::uint64_t hash(const std::uint64_t* key) const {
        std::uint64_t h = 0x9e3779b97f4a7c15u;
        for (int i = 0; i < words_; ++i) h = mix(h ^ key[i]);
        return h;
    }
    // A slot holds the top bits of its key's hash above the key's index + 1, so a look-up only
    // reads the keys whose hashes agree: most probes then touch the table alone. The table's
    // own position comes from the hash's low bits.
    static Word tagOf(std::uint64_t h) { return static_cast<Word>(h >> (64 - (8 * sizeof(Word) - kIndexBits))) << kIndexBits; }
    static std::uint32_t indexOf(Word entry) {
        return static_cast<std::uint32_t>(entry & static_cast<Word>(kMostKeys)) - 1;
    }
    // The slot holding this key (of hash h), or the empty slot where it belongs.
    std::size_t slot(const std::uint64_t* key, std::uint64_t h) const {
        const std::size_t end = table_.size();
        const Word tag = tagOf(h);
        for (std::size_t at = home(h);; at = at + 1 == end ? 0 : at + 1) {
            const Word entry = table_[at];
            if (entry == 0) return at;
            if ((entry & ~static_cast<Word>(kMostKeys)) == tag && same(key, keys_.record(indexOf(entry)))) return at;
        }
    }
    // The keys go into the larger table in the order they came: they are read in order, and
    // none needs comparing (each is there once).
    void grow() {
        scratch_.resize(static_cast<std::size_t>(words_));
        const auto slots = static_cast<std::uint64_t>(grown(table_.size()));
        if (slots > std::uint64_t{1} << 32) throw std::bad_alloc();  // beyond what home() scales to
        HashSlots<Word> larger(static_cast<std::size_t>(slots));
        fill(larger, scratch_.data());
        larger.swap(table_);
    }
    // Puts every key into an empty table, in the order the keys came.
    void fill(HashSlots<Word>& table, std::uint64_t* scratch) const {
        const std::size_t end = table.size();
        for (std::uint32_t index = 0; index < size(); ++index) {
            copyKey(index, scratch);
            const std::uint64_t h = hash(scratch);
            std::size_t at = homeIn(h, end);
            while (table[at] != 0) at = at + 1 == end ? 0 : at + 1;
            table[at] = tagOf(h) | (index + 1);
        }
    }

    int words_, bytes_;
    BlockArray<unsigned char> keys_;
    HashSlots<Word> table_;  // hash tag | index + 1; 0 empty
    std::vector<std::uint64_t> scratch_;  // a key read back while the table grows
};

using PackedSet = BasicPackedSet<std::uint64_t>;
// For sets of many keys, each below its kMostKeys.
using CompactSet = BasicPackedSet<std::uint32_t>;

// The fewest tiles to each stored position, and whether the position was searched with them
// (set when it is taken from the queue, cleared when a way with fewer tiles is found): two bytes
// a position while every count fits in 15 bits, else four, all widened at once.
class TileStore {
public:
    static constexpr std::int32_t kNarrowMost = 0x7fff;

    std::size_t size() const { return wide_ ? wideCounts_.size() : narrow_.size(); }
    std::int32_t operator[](std::size_t i) const {
        return wide_ ? static_cast<std::int32_t>(wideCounts_[i] & kWideTiles)
                     : static_cast<std::int32_t>(narrow_[i] & kNarrowMost);
    }
    bool searched(std::size_t i) const {
        return wide_ ? (wideCounts_[i] & ~kWideTiles) != 0 : (narrow_[i] & ~kNarrowMost) != 0;
    }
    void markSearched(std::size_t i) {
        if (wide_)
            wideCounts_[i] |= ~kWideTiles;
        else
            narrow_[i] = static_cast<std::uint16_t>(narrow_[i] | ~kNarrowMost);
    }
    void push_back(std::int32_t tiles) {
        if (!wide_ && tiles > kNarrowMost) widen();
        if (wide_)
            wideCounts_.push_back(static_cast<std::uint32_t>(tiles));
        else
            narrow_.push_back(static_cast<std::uint16_t>(tiles));
    }
    // A way with fewer tiles: the position is to be searched again.
    void set(std::size_t i, std::int32_t tiles) {
        if (!wide_ && tiles > kNarrowMost) widen();
        if (wide_)
            wideCounts_[i] = static_cast<std::uint32_t>(tiles);
        else
            narrow_[i] = static_cast<std::uint16_t>(tiles);
    }
    std::size_t bytes() const { return narrow_.bytes() + wideCounts_.bytes(); }
    // Memory count more positions may take at most, the most tiles among them being most: a
    // widening holds both forms at once.
    std::size_t bytesToGrowBy(std::size_t count, std::int32_t most = 0) const {
        if (wide_) return wideCounts_.bytesToGrowBy(count);
        if (most <= kNarrowMost) return narrow_.bytesToGrowBy(count);
        return BlockArray<std::uint32_t>().bytesToGrowBy(size() + count) + narrow_.bytesToGrowBy(count);
    }

private:
    static constexpr std::uint32_t kWideTiles = 0x7fffffffu;
    void widen() {
        BlockArray<std::uint32_t> wide;
        for (std::size_t i = 0; i < narrow_.size(); ++i) {
            const std::uint16_t v = narrow_[i];
            wide.push_back((v & kNarrowMost) | ((v & ~kNarrowMost) != 0 ? ~kWideTiles : 0u));
        }
        wideCounts_ = std::move(wide);
        narrow_ = BlockArray<std::uint16_t>();
        wide_ = true;
    }
    bool wide_ = false;
    BlockArray<std::uint16_t> narrow_;
    BlockArray<std::uint32_t> wideCounts_;
};

// Lists of records of a fixed number of words, read from the latest back, kept in chunks of a
// few records chained from the latest: no list ever holds room it does not use beyond one chunk,
// and growing never copies. Lists read only up to their latest kept records give the chunks
// behind those back, to be the next chunks begun: a long list then holds no more than it is read.
class ChainedLists {
public:
    static constexpr int kPerChunk = 8;

    // kept: the most records a read asks for, 0 for all.
    explicit ChainedLists(int width, int kept = 0)
        : width_(width), chunksKept_((kept + kPerChunk - 1) / kPerChunk), chunks_(static_cast<std::size_t>(chunkWords(width))) {}

    std::uint32_t size() const { return static_cast<std::uint32_t>(heads_.size()); }
    // A new empty list; its number.
    std::uint32_t add() {
        heads_.push_back(kEmpty);
        return size() - 1;
    }
    void append(std::uint32_t list, std::int32_t figure, const std::uint64_t* words) {
        std::uint32_t head = heads_[list];
        if (head == kEmpty || countOf(head) == kPerChunk) {
            // The new chunk holds at least this record, so the kept chunks behind it hold the rest
            // any read reaches: the one after them is never read again and is taken over.
            std::uint32_t reused = kEmpty;
            if (chunksKept_ > 0 && head != kEmpty) {
                std::uint32_t last = head;
                for (int k = 1; k < chunksKept_ && last != kEmpty; ++k) last = nextOf(last);
                if (last != kEmpty && nextOf(last) != kEmpty) {
                    reused = nextOf(last);
                    setNext(last, kEmpty);
                }
            }
            if (reused == kEmpty) {
                std::vector<std::uint64_t>& fresh = scratch_;
                fresh.assign(static_cast<std::size_t>(chunkWords(width_)), 0);
                chunks_.append(fresh.data());
                reused = static_cast<std::uint32_t>(chunks_.size() - 1);
            }
            chunks_.record(reused)[0] = head;  // the previous chunk; count 0
            head = heads_[list] = reused;
        }
        std::uint64_t* chunk = chunks_.record(head);
        const int k = countOf(head);
        reinterpret_cast<std::int32_t*>(chunk + 1)[k] = figure;
        std::copy_n(words, width_, chunk + 1 + kPerChunk / 2 + static_cast<std::size_t>(k) * width_);
        chunk[0] += std::uint64_t{1} << 32;
    }
    // Calls f(figure, words) for at most most records of a list (no more than the kept), the latest
    // first, until f says true; whether one did. Always inlined, so a caller built for the
    // processor's own bit counting counts the records' bits with it too.
    template <typename F>
    [[gnu::always_inline]] inline bool anyOfLatest(std::uint32_t list, int most, F f) const {
        if (chunksKept_ > 0) most = std::min(most, chunksKept_ * kPerChunk);
        for (std::uint32_t at = heads_[list]; at != kEmpty && most > 0;) {
            const std::uint64_t* chunk = chunks_.record(at);
            const auto* figures = reinterpret_cast<const std::int32_t*>(chunk + 1);
            for (int k = static_cast<int>(chunk[0] >> 32) - 1; k >= 0 && most > 0; --k, --most)
                if (f(figures[k], chunk + 1 + kPerChunk / 2 + static_cast<std::size_t>(k) * width_)) return true;
            at = static_cast<std::uint32_t>(chunk[0]);
        }
        return false;
    }
    std::size_t bytes() const { return chunks_.bytes() + heads_.bytes(); }
    std::size_t bytesToGrow() const { return chunks_.bytesToGrow() + heads_.bytesToGrow(); }
    // For count appends to as many new lists at most.
    std::size_t bytesToGrowBy(std::size_t count) const { return chunks_.bytesToGrowBy(count) + heads_.bytesToGrowBy(count); }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    // A chunk: the previous chunk and its count, its figures two to a word, then its records.
    static int chunkWords(int width) { return 1 + kPerChunk / 2 + kPerChunk * width; }
    int countOf(std::uint32_t chunk) const { return static_cast<int>(chunks_.record(chunk)[0] >> 32); }
    std::uint32_t nextOf(std::uint32_t chunk) const { return static_cast<std::uint32_t>(chunks_.record(chunk)[0]); }
    void setNext(std::uint32_t chunk, std::uint32_t next) {
        std::uint64_t& link = chunks_.record(chunk)[0];
        link = (link & 0xffffffff00000000u) | next;
    }

    int width_;
    int chunksKept_;  // behind the latest chunk; 0 keeps all
    BlockArray<std::uint64_t> chunks_;
    BlockArray<std::uint32_t> heads_;
    std::vector<std::uint64_t> scratch_;
};

}  // namespace slidora::solver
