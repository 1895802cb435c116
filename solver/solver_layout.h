#pragma once

// How the solver packs a position into a few 64-bit words: the hero's cell, the snowmen's cells
// in board order (each as its place among the cells a snowman may ever stand on), and which of the items the position started with are gone. Everything else a
// position needs is the board it started from, the counters it started with and the tiles since.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/solver_cells.h"
#include "core/state.h"

namespace slidora::solver {

class BitWriter {
public:
    explicit BitWriter(std::uint64_t* words) : words_(words) {}
    // value must fit in bits (at most 63).
    void put(std::uint64_t value, int bits) {
        const std::size_t word = at_ / 64, shift = at_ % 64;
        words_[word] |= value << shift;
        if (shift + bits > 64) words_[word + 1] |= value >> (64 - shift);
        at_ += bits;
    }

private:
    std::uint64_t* words_;
    std::size_t at_ = 0;
};

class BitReader {
public:
    explicit BitReader(const std::uint64_t* words) : words_(words) {}
    std::uint64_t get(int bits) {
        const std::size_t word = at_ / 64, shift = at_ % 64;
        std::uint64_t value = words_[word] >> shift;
        if (shift + bits > 64) value |= words_[word + 1] << (64 - shift);
        at_ += bits;
        return value & ((std::uint64_t{1} << bits) - 1);
    }

private:
    const std::uint64_t* words_;
    std::size_t at_ = 0;
};

// A position unpacked.
struct Position {
    int hero = 0;
    std::vector<int> snowmen;          // cells in board order
    std::vector<std::uint64_t> taken;  // one bit per item of the layout
};

class Layout {
public:
    explicit Layout(const GameState& root);

    const GameState& root() const { return root_; }
    int itemCount() const { return static_cast<int>(items_.size()); }
    int itemCell(int item) const { return items_[item]; }
    int snowmenCount() const { return static_cast<int>(homes_.size()); }
    // Cells a snowman may ever stand on, in board order.
    const std::vector<int>& stands() const { return stands_; }
    int words() const { return words_; }            // of a whole position
    int keyBytes() const { return keyBytes_; }      // of a whole position, without the words' unused bytes
    int placeWords() const { return placeWords_; }  // of the hero's and snowmen's cells alone
    int itemWords() const { return itemWords_; }    // of the item bits alone
    const std::vector<std::uint64_t>& bottleBits() const { return bottleBits_; }
    const std::vector<std::uint64_t>& keroseneBits() const { return keroseneBits_; }
    // Items whose taking changes how the hero can move: the kerosene, and any item on a cell a
    // snowman may be pushed onto (it stops the push). Every other item is only a prize.
    const std::vector<std::uint64_t>& movingBits() const { return movingBits_; }

    // The position of a state played from the root.
    Position read(const GameState& s) const;
    void pack(const Position& p, std::uint64_t* key) const;
    void packPlace(const Position& p, std::uint64_t* key) const;
    Position unpack(const std::uint64_t* key) const;
    // Sets the board, the hero and the counters of a state to a position with tiles moved since the root.
    void write(const Position& p, std::int32_t tiles, GameState& s) const;
    // The same for the hero and the counters alone, the board left as it is.
    void writeCounters(const Position& p, std::int32_t tiles, GameState& s) const;

    std::int32_t bottlesOf(const Position& p) const;
    bool keroseneOf(const Position& p) const;

private:
    GameState root_;
    std::vector<int> items_;  // kerosene and bottle cells of the root board
    std::vector<int> homes_;  // snowman cells of the root board
    std::vector<int> stands_;  // cells a snowman may ever stand on, in board order
    std::array<std::int16_t, kCells> standIndex_{};  // per cell: its place in stands_, or -1
    int standBits_ = 0;                               // bits that hold such a place
    // A whole position's snowmen are kept as one number, the rank of their places among every
    // choice of as many places (fewer bits than a place each), when that number fits in a word:
    // choose_ holds C(n, i) at n * (snowmen + 1) + i for n up to the places.
    std::vector<std::uint64_t> choose_;
    int rankBits_ = -1;  // -1: the snowmen kept one place each
    std::uint64_t choose(std::size_t n, std::size_t i) const { return choose_[n * (homes_.size() + 1) + i]; }
    std::vector<std::uint64_t> bottleBits_, keroseneBits_, movingBits_;
    int words_ = 1, placeWords_ = 1, itemWords_ = 0, keyBytes_ = 8;
};

inline int heroCell(const GameState& s) { return s.HeroY / kCellPixels * kBoardSize + s.HeroX / kCellPixels; }

}  // namespace slidora::solver
