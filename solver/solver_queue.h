#pragma once

// The queue of positions still to search, grown in steps whose memory is known before it is taken.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace slidora::solver {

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
    void push(std::int32_t priority, std::uint32_t entry) {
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
    std::uint32_t pop() {
        settle();
        Bucket& bucket = buckets_[top_];
        const std::uint32_t entry = blocks_[bucket.blocks.back()][--bucket.inLast];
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
                for (std::size_t i = 0; i < n; ++i)
                    f(highest_ - static_cast<std::int32_t>(at), blocks_[bucket.blocks[b]][i]);
            }
        }
    }
    std::size_t bytes() const {
        return bytes_ + blocks_.size() * kPerBlock * sizeof(std::uint32_t) +
               (blocks_.capacity() + free_.capacity()) * sizeof(void*);
    }
    // Memory the next push may take at its peak: a block, the pool's lists and a bucket's list
    // doubling, and a few new priorities.
    std::size_t bytesToGrow() const {
        return kPerBlock * sizeof(std::uint32_t) + 3 * (blocks_.capacity() + free_.capacity() + 2) * sizeof(void*) +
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
        blocks_.emplace_back(new std::uint32_t[kPerBlock]);
        return static_cast<std::uint32_t>(blocks_.size() - 1);
    }

    std::int32_t highest_;
    std::vector<Bucket> buckets_;
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;  // the pool
    std::vector<std::uint32_t> free_;                       // blocks no priority holds
    std::size_t top_ = 0;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;    // the buckets and their lists of blocks
    std::size_t largest_ = 0;  // the longest list's capacity
};

}  // namespace slidora::solver
