#pragma once

// Storage for the solver: packed positions found by hashing, and the queue of positions still
// to search, both grown in steps whose memory is known before it is taken.

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace slidora::solver {

// Records of a fixed number of values kept in fixed blocks, so growing never copies or holds
// two copies at once, and a record never straddles two blocks.
template <typename T>
class BlockArray {
public:
    // Values a block holds at most: small enough that the many stores of a sharded search hold
    // little memory they do not use, large enough that a block's pointer costs nothing.
    static constexpr std::size_t kBlock = std::size_t{1} << 12;

    // A power of two records to a block, so finding one takes a shift, not a division.
    explicit BlockArray(std::size_t width = 1) : width_(width), shift_(std::bit_width(kBlock / width) - 1), perBlock_(std::size_t{1} << shift_) {}

    std::size_t size() const { return size_; }  // in records
    T* record(std::size_t r) { return &blocks_[r >> shift_][(r & (perBlock_ - 1)) * width_]; }
    const T* record(std::size_t r) const { return &blocks_[r >> shift_][(r & (perBlock_ - 1)) * width_]; }
    T& operator[](std::size_t r) { return *record(r); }
    const T& operator[](std::size_t r) const { return *record(r); }
    // Appends one record of width values.
    void append(const T* values) {
        if (size_ == blocks_.size() * perBlock_)
            blocks_.emplace_back(static_cast<T*>(::operator new(perBlock_ * width_ * sizeof(T))));
        std::copy_n(values, width_, record(size_));
        ++size_;
    }
    void push_back(const T& value) { append(&value); }
    std::size_t bytes() const { return blocks_.size() * perBlock_ * width_ * sizeof(T) + blocks_.capacity() * sizeof(void*); }
    // Memory the next append may take.
    std::size_t bytesToGrow() const { return bytesToGrowBy(1); }
    // Memory the next count appends may take at most.
    std::size_t bytesToGrowBy(std::size_t count) const {
        const std::size_t room = blocks_.size() * perBlock_ - size_;
        if (count <= room) return 0;
        const std::size_t more = (count - room + perBlock_ - 1) / perBlock_;
        return more * perBlock_ * width_ * sizeof(T) + 2 * sizeof(void*) * (blocks_.size() + more);
    }

private:
    // Blocks are taken as raw memory, neither zeroed nor constructed: a record is written whole
    // before it is read, and a small search never touches (or pays for) most of its first block.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    struct Free {
        void operator()(T* p) const { ::operator delete(p); }
    };
    std::size_t width_;
    int shift_;
    std::size_t perBlock_;
    std::vector<std::unique_ptr<T[], Free>> blocks_;
    std::size_t size_ = 0;
};

// Zeroed words for a hash table, which a search reads at random: a large one asks the system for
// huge pages, so its look-ups do not also wait on the processor's page tables.
template <typename Word>
class HashSlots {
public:
    explicit HashSlots(std::size_t count) : HashSlots(count, Unfilled{}) { std::fill_n(data_.get(), count, Word{0}); }
    struct Unfilled {};  // for a table whose filler clears it itself
    HashSlots(std::size_t count, Unfilled) {
        const std::size_t bytes = count * sizeof(Word);
        const std::size_t align = bytes >= kHuge ? kHuge : alignof(Word);
        const std::size_t rounded = (bytes + align - 1) / align * align;
        data_.get_deleter().align = align;
        data_.reset(static_cast<Word*>(::operator new(rounded, std::align_val_t{align})));
#if defined(__linux__)
        if (align == kHuge) madvise(data_.get(), rounded, MADV_HUGEPAGE);  // only a hint: fine if refused
#endif
        size_ = count;
    }
    std::size_t size() const { return size_; }
    Word& operator[](std::size_t i) { return data_[i]; }
    Word operator[](std::size_t i) const { return data_[i]; }
    const Word* data() const { return data_.get(); }
    void swap(HashSlots& other) noexcept {
        data_.swap(other.data_);
        std::swap(size_, other.size_);
    }

private:
    static constexpr std::size_t kHuge = std::size_t{2} << 20;
    struct Free {
        Free() noexcept {}
        std::size_t align = alignof(Word);
        void operator()(Word* p) const { ::operator delete(p, std::align_val_t{align}); }
    };
    std::unique_ptr<Word[], Free> data_;
    std::size_t size_ = 0;
};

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
    void prefetch(std::uint64_t h) const { __builtin_prefetch(table_.data() + (h & (table_.size() - 1))); }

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
        return keys_.bytesToGrow() + (rehash ? table_.size() * 2 * sizeof(Word) : 0);
    }
    // Memory the next count inserts may take at their peak: the last table and the one before.
    std::size_t bytesToGrowBy(std::size_t count) const {
        std::size_t slots = table_.size();
        while (full(std::size_t{size()} + count, slots)) slots *= 2;
        return keys_.bytesToGrowBy(count) + (slots > table_.size() ? slots * 2 * sizeof(Word) : 0);
    }

private:
    // Up to three quarters full: the tags keep the longer runs of probes within the table's own
    // cache lines, and a table a quarter emptier would cost a position more than its key.
    bool full(std::size_t keys) const { return full(keys, table_.size()); }
    static bool full(std::size_t keys, std::size_t slots) { return keys * 4 > slots * 3; }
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
        const std::size_t mask = table_.size() - 1;
        const Word tag = tagOf(h);
        for (std::size_t at = h & mask;; at = (at + 1) & mask) {
            const Word entry = table_[at];
            if (entry == 0) return at;
            if ((entry & ~static_cast<Word>(kMostKeys)) == tag && same(key, keys_.record(indexOf(entry)))) return at;
        }
    }
    void grow() {
        scratch_.resize(static_cast<std::size_t>(words_));
        HashSlots<Word> old(table_.size() * 2);
        old.swap(table_);
        for (std::size_t at = 0; at < old.size(); ++at)
            if (const Word entry = old[at]; entry != 0) {
                copyKey(indexOf(entry), scratch_.data());
                table_[slot(scratch_.data(), hash(scratch_.data()))] = entry;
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
    // first, until f says true; whether one did.
    template <typename F>
    bool anyOfLatest(std::uint32_t list, int most, F f) const {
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

// Entries by an integer priority, the highest first; among equals the latest first, so the
// search goes deep along equally promising positions and meets ends early. Each priority's
// entries lie in blocks of a pool: a block emptied goes back to it for whichever priority fills
// next, so the queue holds about what it holds now, not every priority's most at once.
class BucketQueue {
public:
    static constexpr std::size_t kPerBlock = 256;

    explicit BucketQueue(std::int32_t highest) : highest_(highest) {}

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // Priorities above the first one given count as that one.
    void push(std::int32_t priority, std::uint64_t entry) {
        const std::size_t at = static_cast<std::size_t>(highest_ - std::min(priority, highest_));
        if (at >= buckets_.size()) {
            const std::size_t before = buckets_.capacity();
            buckets_.resize(at + 1);
            bytes_ += (buckets_.capacity() - before) * sizeof(Bucket);
        }
        Bucket& bucket = buckets_[at];
        if (bucket.inLast == kPerBlock || bucket.blocks.empty()) {
            const std::uint32_t block = takeBlock();
            const std::size_t before = bucket.blocks.capacity();
            bucket.blocks.push_back(block);
            bytes_ += (bucket.blocks.capacity() - before) * sizeof(std::uint32_t);
            largest_ = std::max(largest_, bucket.blocks.capacity());
            bucket.inLast = 0;
        }
        blocks_[bucket.blocks.back()][bucket.inLast++] = entry;
        ++count_;
        top_ = std::min(top_, at);
    }
    std::int32_t topPriority() {
        settle();
        return highest_ - static_cast<std::int32_t>(top_);
    }
    std::uint64_t pop() {
        settle();
        Bucket& bucket = buckets_[top_];
        const std::uint64_t entry = blocks_[bucket.blocks.back()][--bucket.inLast];
        if (bucket.inLast == 0) {
            free_.push_back(bucket.blocks.back());  // room kept for every block: never grows here
            bucket.blocks.pop_back();
            bucket.inLast = bucket.blocks.empty() ? 0 : kPerBlock;
        }
        --count_;
        return entry;
    }
    // Calls f(priority, entry) for every entry.
    template <typename F>
    void forEach(F f) const {
        for (std::size_t at = 0; at < buckets_.size(); ++at) {
            const Bucket& bucket = buckets_[at];
            for (std::size_t b = 0; b < bucket.blocks.size(); ++b) {
                const std::size_t n = b + 1 == bucket.blocks.size() ? bucket.inLast : kPerBlock;
                for (std::size_t i = 0; i < n; ++i) f(highest_ - static_cast<std::int32_t>(at), blocks_[bucket.blocks[b]][i]);
            }
        }
    }
    std::size_t bytes() const {
        return bytes_ + blocks_.size() * kPerBlock * sizeof(std::uint64_t) + (blocks_.capacity() + free_.capacity()) * sizeof(void*);
    }
    // Memory the next push may take at its peak: a block, the pool's lists and a bucket's list
    // doubling, and a few new priorities.
    std::size_t bytesToGrow() const {
        return kPerBlock * sizeof(std::uint64_t) + 3 * (blocks_.capacity() + free_.capacity() + 2) * sizeof(void*) +
               largest_ * 3 * sizeof(std::uint32_t) + 64 * sizeof(Bucket) + 64;
    }

private:
    struct Bucket {
        std::vector<std::uint32_t> blocks;  // its blocks in the pool, the latest last
        std::size_t inLast = 0;             // entries in the latest
    };
    void settle() {
        while (top_ < buckets_.size() && buckets_[top_].blocks.empty()) ++top_;
    }
    std::uint32_t takeBlock() {
        if (!free_.empty()) {
            const std::uint32_t block = free_.back();
            free_.pop_back();
            return block;
        }
        // The free list gets room for every block now, so an emptied block always goes back
        // without asking for memory.
        if (free_.capacity() < blocks_.size() + 1) free_.reserve(std::max<std::size_t>(16, 2 * free_.capacity()));
        blocks_.emplace_back(new std::uint64_t[kPerBlock]);
        return static_cast<std::uint32_t>(blocks_.size() - 1);
    }

    std::int32_t highest_;
    std::vector<Bucket> buckets_;
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;  // the pool
    std::vector<std::uint32_t> free_;                       // blocks no priority holds
    std::size_t top_ = 0;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;     // the buckets and their lists of blocks
    std::size_t largest_ = 0;   // the longest list's capacity
};

}  // namespace slidora::solver
