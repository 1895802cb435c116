#pragma once

// Memory for the solver's stores: records in fixed blocks and the zeroed words of a hash table,
// both taken in steps whose size is known before they are taken.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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
    explicit BlockArray(std::size_t width = 1)
        : width_(width), shift_(std::bit_width(kBlock / width) - 1), perBlock_(std::size_t{1} << shift_) {}

    std::size_t size() const { return size_; }  // in records
    T* record(std::size_t r) { return &blocks_[r >> shift_][(r & (perBlock_ - 1)) * width_]; }
    const T* record(std::size_t r) const { return &blocks_[r >> shift_][(r & (perBlock_ - 1)) * width_]; }
    T& operator[](std::size_t r) { return *record(r); }
    const T& operator[](std::size_t r) const { return *record(r); }
    // Appends one record of width values.
    void append(const T* values) {
        if (size_ == blocks_.size() * perBlock_)
            blocks_.emplace_back(static_cast<T*>(::operator new(perBlock_* width_ * sizeof(T))));
        std::copy_n(values, width_, record(size_));
        ++size_;
    }
    void push_back(const T& value) { append(&value); }
    std::size_t bytes() const {
        return blocks_.size() * perBlock_ * width_ * sizeof(T) + blocks_.capacity() * sizeof(void*);
    }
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
        data_.reset(static_cast<Word*>(::operator new (rounded, std::align_val_t{align})));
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
        void operator()(Word* p) const { ::operator delete (p, std::align_val_t{align}); }
    };
    std::unique_ptr<Word[], Free> data_;
    std::size_t size_ = 0;
};

}  // namespace slidora::solver
