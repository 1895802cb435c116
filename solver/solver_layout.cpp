/*
 * Converts game states to compact bit keys and back, with everything measured against one root
 * state. The constructor settles which cells and items matter and how many bits each field takes;
 * the other methods only read that, so a key makes sense only to a layout built from the same
 * root. A state passes through read and pack to become a key, and through unpack and write to
 * become a state again. pack and unpack must go through the same fields in the same order and
 * widths, as the key itself holds no marks between them.
 */
#include "solver/solver_layout.h"

#include <algorithm>
#include <bit>

#include "solver/solver_outlook.h"

namespace slidora::solver {

Layout::Layout(const GameState& root) : root_(root) {
    for (int cell = 0; cell < kCells; ++cell) {
        const std::int32_t v = at(root.Board, cell);
        if (v == tcKerosene || v == tcBottle) items_.push_back(cell);
        if (v == tcSnowman) homes_.push_back(cell);
    }
    itemWords_ = std::max(1, static_cast<int>((items_.size() + 63) / 64));  // one word even for none
    bottleBits_.assign(itemWords_, 0);
    keroseneBits_.assign(itemWords_, 0);
    for (std::size_t i = 0; i < items_.size(); ++i)
        (at(root.Board, items_[i]) == tcBottle ? bottleBits_ : keroseneBits_)[i / 64] |= std::uint64_t{1} << (i % 64);
    CellMask snowmen;
    for (int cell : homes_) snowmen.add(cell);
    // forEach goes in index order, so stands_ comes out ascending; the binary search below and the
    // snowmen's ranks both rely on that.
    OutlookFinder(root).find(heroCell(root), snowmen).snowmen.forEach([&](int cell) { stands_.push_back(cell); });
    movingBits_ = keroseneBits_;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (std::binary_search(stands_.begin(), stands_.end(), items_[i])) movingBits_[i / 64] |= std::uint64_t{1} << (i % 64);
    // A snowman's cell is kept as its place among the cells a snowman may ever stand on.
    standIndex_.fill(-1);
    for (std::size_t k = 0; k < stands_.size(); ++k) standIndex_[stands_[k]] = static_cast<std::int16_t>(k);
    // The highest index sets the width: 5 places need 3 bits for 0..4, and a single place needs
    // none.
    standBits_ = stands_.empty() ? 0 : std::bit_width(stands_.size() - 1);
    const std::size_t placeBits = kCellBits + static_cast<std::size_t>(standBits_) * homes_.size();
    placeWords_ = static_cast<int>((placeBits + 63) / 64);
    // Pascal's triangle up to the places and the snowmen, marking where it passes 2^62 (so sums
    // of the ranks' terms never wrap).
    const std::size_t k = homes_.size(), n = stands_.size();
    constexpr std::uint64_t kTooMany = std::uint64_t{1} << 62;
    choose_.assign((n + 1) * (k + 1), 0);
    for (std::size_t m = 0; m <= n; ++m)
        for (std::size_t i = 0; i <= k; ++i) {
            // Entries with i above m stay 0, which ends unpack's downward search in time. Two
            // capped terms add up to 2^63 at most, which still fits.
            std::uint64_t& c = choose_[m * (k + 1) + i];
            if (i == 0)
                c = 1;
            else if (m > 0)
                c = std::min(kTooMany, choose(m - 1, i - 1) + choose(m - 1, i));
        }
    // Ranks run from 0 to C(n, k) - 1. For 3 snowmen on 10 places that is 0..119, so 7 bits
    // instead of 3 * 4 = 12.
    if (k <= n && choose(n, k) < kTooMany)
        rankBits_ = std::bit_width(choose(n, k) - 1);
    else
        choose_.clear();
    const std::size_t keyBits =
        kCellBits + (rankBits_ >= 0 ? static_cast<std::size_t>(rankBits_) : standBits_ * k) + items_.size();
    words_ = static_cast<int>((keyBits + 63) / 64);
    keyBytes_ = static_cast<int>((keyBits + 7) / 8);
}

Position Layout::read(const GameState& s) const {
    Position p;
    p.hero = heroCell(s);
    p.taken.assign(itemWords_, 0);
    for (std::size_t i = 0; i < items_.size(); ++i)
        // An item's cell never shows its item again once taken: snowmen are only pushed onto floor.
        if (at(s.Board, items_[i]) != at(root_.Board, items_[i])) p.taken[i / 64] |= std::uint64_t{1} << (i % 64);
    // Snowmen are gathered by cell, not by identity, so two states with snowmen swapped read as
    // the same position.
    p.snowmen.reserve(homes_.size());
    for (int cell : stands_)
        if (at(s.Board, cell) == tcSnowman) p.snowmen.push_back(cell);
    return p;
}

// Leaves the items out, so positions that differ only in what was taken share this key. It keeps
// one place per snowman even when pack uses a rank, and unpack can't read it.
void Layout::packPlace(const Position& p, std::uint64_t* key) const {
    std::fill_n(key, placeWords_, 0);
    BitWriter w(key);
    w.put(static_cast<std::uint64_t>(p.hero), kCellBits);
    for (int cell : p.snowmen) w.put(static_cast<std::uint64_t>(standIndex_[cell]), standBits_);
}

void Layout::pack(const Position& p, std::uint64_t* key) const {
    // BitWriter only ORs bits in, so old contents would corrupt the key; the unused high bits also
    // end up zero, and equal positions give equal words.
    std::fill_n(key, words_, 0);
    BitWriter w(key);
    w.put(static_cast<std::uint64_t>(p.hero), kCellBits);
    if (rankBits_ >= 0) {
        // The snowmen stand in board order, so their places rise: the rank of that choice.
        std::uint64_t rank = 0;
        // Places 1, 3 and 4 give C(1,1) + C(3,2) + C(4,3) = 1 + 3 + 4 = 8.
        for (std::size_t i = 0; i < p.snowmen.size(); ++i)
            rank += choose(static_cast<std::size_t>(standIndex_[p.snowmen[i]]), i + 1);
        w.put(rank, rankBits_);
    } else {
        for (int cell : p.snowmen) w.put(static_cast<std::uint64_t>(standIndex_[cell]), standBits_);
    }
    // The item bits 32 at a time.
    for (std::size_t i = 0; i < items_.size(); i += 32) {
        // 32 divides 64, so a chunk never straddles two words of taken, and the mask's shift stays
        // below 64.
        const int bits = static_cast<int>(std::min<std::size_t>(32, items_.size() - i));
        w.put((p.taken[i / 64] >> (i % 64)) & ((std::uint64_t{1} << bits) - 1), bits);
    }
}

Position Layout::unpack(const std::uint64_t* key) const {
    Position p;
    BitReader r(key);
    p.hero = static_cast<int>(r.get(kCellBits));
    p.snowmen.resize(homes_.size());
    if (rankBits_ >= 0) {
        // From the last snowman back: the highest place whose term the rank still holds.
        std::uint64_t rank = r.get(rankBits_);
        std::size_t place = stands_.size();
        for (std::size_t i = p.snowmen.size(); i > 0; --i) {
            // Stepping down before each test keeps the places distinct. Rank 8 over 5 places gives
            // back 4 (leaving 4), then 3 (leaving 1), then 1.
            do --place;
            while (choose(place, i) > rank);
            rank -= choose(place, i);
            p.snowmen[i - 1] = stands_[place];
        }
    } else {
        for (int& cell : p.snowmen) cell = stands_[r.get(standBits_)];
    }
    p.taken.assign(itemWords_, 0);
    for (std::size_t i = 0; i < items_.size(); i += 32)
        p.taken[i / 64] |= r.get(static_cast<int>(std::min<std::size_t>(32, items_.size() - i))) << (i % 64);
    return p;
}

void Layout::write(const Position& p, std::int32_t tiles, GameState& s) const {
    s.Board = root_.Board;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if ((p.taken[i / 64] >> (i % 64)) & 1u) at(s.Board, items_[i]) = tcFloor;
    // All homes are cleared before any snowman is placed, since one may now stand on another's
    // home or on a taken item's cell.
    for (int cell : homes_) at(s.Board, cell) = tcFloor;
    for (int cell : p.snowmen) at(s.Board, cell) = tcSnowman;
    writeCounters(p, tiles, s);
}

void Layout::writeCounters(const Position& p, std::int32_t tiles, GameState& s) const {
    s.HeroX = kCellPixels * (p.hero % kBoardSize);
    s.HeroY = kCellPixels * (p.hero / kBoardSize);
    s.HasKerosene = keroseneOf(p) ? 1 : 0;
    s.BottleCount = bottlesOf(p);
    s.TotalTiles = root_.TotalTiles + tiles;
    // The hero is left at rest between moves. Fields set neither here nor in write keep what s
    // already held.
    s.SlideTiles = s.Crushed = s.GoalReached = s.Blocked = s.SpringFlight = s.EndPhase = 0;
    s.Direction = dirWaiting;
}

SLIDORA_COUNTS_BITS std::int32_t Layout::bottlesOf(const Position& p) const {
    std::int32_t n = root_.BottleCount;
    for (int i = 0; i < itemWords_; ++i) n += std::popcount(p.taken[i] & bottleBits_[i]);
    return n;
}

bool Layout::keroseneOf(const Position& p) const {
    if (root_.HasKerosene == 1) return true;
    for (int i = 0; i < itemWords_; ++i)
        if (p.taken[i] & keroseneBits_[i]) return true;
    return false;
}

}  // namespace slidora::solver
