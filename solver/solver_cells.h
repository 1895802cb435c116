#pragma once

// Cells as indices and sets of cells as bit masks, for the solver's own bookkeeping.

#include <array>
#include <bit>
#include <cstdint>

#include "core/direction.h"
#include "core/tiles.h"

// The solver counts bits everywhere, and a build for the baseline processor counts them in
// software: its hottest functions are built a second time for the processor's own instruction,
// and the loader picks the one this processor runs.
// GCC only: clang refuses a function made multiversioned after its first use.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define SLIDORA_COUNTS_BITS __attribute__((target_clones("popcnt", "default")))
#else
#define SLIDORA_COUNTS_BITS
#endif

namespace slidora::solver {

constexpr int kCells = kBoardSize * kBoardSize;
constexpr int kCellBits = 9;  // a cell index 0..483

// The four moves in the order every search tries them; the solver's direction index 0..3.
constexpr auto kDirections = kMoveDirections;
constexpr std::array<char, 4> kLetters = {letterOf(kDirections[0]), letterOf(kDirections[1]), letterOf(kDirections[2]),
                                          letterOf(kDirections[3])};
constexpr std::array<int, 4> kRowStep = {rowStep(kDirections[0]), rowStep(kDirections[1]), rowStep(kDirections[2]),
                                         rowStep(kDirections[3])};
constexpr std::array<int, 4> kColumnStep = {columnStep(kDirections[0]), columnStep(kDirections[1]),
                                            columnStep(kDirections[2]), columnStep(kDirections[3])};

inline std::int32_t at(const BoardArray& board, int cell) { return board[cell / kBoardSize][cell % kBoardSize]; }
inline std::int32_t& at(BoardArray& board, int cell) { return board[cell / kBoardSize][cell % kBoardSize]; }

// The cell one step on, or -1 beyond the board (which reads as pillar).
inline int stepFrom(int cell, int direction) {
    const int row = cell / kBoardSize + kRowStep[direction], column = cell % kBoardSize + kColumnStep[direction];
    if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize) return -1;
    return row * kBoardSize + column;
}

class CellMask {
public:
    static constexpr int kWords = (kCells + 63) / 64;

    bool has(int cell) const { return (words_[cell / 64] >> (cell % 64)) & 1u; }
    void add(int cell) { words_[cell / 64] |= std::uint64_t{1} << (cell % 64); }
    void remove(int cell) { words_[cell / 64] &= ~(std::uint64_t{1} << (cell % 64)); }
    int count() const {
        int n = 0;
        for (std::uint64_t w : words_) n += std::popcount(w);
        return n;
    }
    int countCommon(const CellMask& other) const {
        int n = 0;
        for (int i = 0; i < kWords; ++i) n += std::popcount(words_[i] & other.words_[i]);
        return n;
    }
    bool intersects(const CellMask& other) const {
        for (int i = 0; i < kWords; ++i)
            if (words_[i] & other.words_[i]) return true;
        return false;
    }
    CellMask& operator|=(const CellMask& other) {
        for (int i = 0; i < kWords; ++i) words_[i] |= other.words_[i];
        return *this;
    }
    bool operator==(const CellMask&) const = default;
    // Calls f(cell) for every cell in the set, in index order.
    template <typename F>
    void forEach(F f) const {
        for (int i = 0; i < kWords; ++i)
            for (std::uint64_t w = words_[i]; w != 0; w &= w - 1) f(i * 64 + std::countr_zero(w));
    }

private:
    std::array<std::uint64_t, kWords> words_{};
};

}  // namespace slidora::solver
