#pragma once

// The places of a search: where the hero and the snowmen stand and whether the kerosene is held,
// bottles left out. Few compared with positions (which add every set of bottles taken), so the
// solver can map them all first and take its bounds from the whole map:
//   - which items can still be entered from a place, by any way on (exact, but that a move
//     whose push a bottle may or may not block is taken both ways);
//   - whether the goal or a crush can still end the game from it;
//   - for each bottle, the fewest tiles any move pays per bottle it takes with it: every
//     bottle still to take costs at least that;
//   - the fewest tiles any way on pays to reach the goal, or to end in a crush, and the same
//     for ways that take a given bottle first;
//   - on request, for a few bottles that cost most to take, the best any way on can make of
//     them alone (200 each taken, less every tile), for each set of them still there;
//   - the moves no item can change, so the search plays them from the map, not through the rules.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stop_token>
#include <vector>

#include "solver/solver_layout.h"
#include "solver/solver_rules.h"
#include "solver/solver_store.h"

namespace slidora::solver {

class PlaceMap {
public:
    static constexpr int kShareUnit = 64;  // tile shares are kept in 64ths of a tile

    // Maps every place the root can lead to, unless there are more than maxPlaces, they take
    // more than maxBytes or a stop is requested: then complete() is false and the map must not
    // be used.
    // forEach and workers as for weighHardest below: the ways through each bottle are measured on them.
    using ForEach = std::function<void(std::size_t, const std::function<void(std::size_t, int)>&)>;
    PlaceMap(const Layout& layout, std::uint32_t maxPlaces, std::size_t maxBytes, std::stop_token stop = {}, int workers = 1,
             const ForEach& forEach = {});

    bool complete() const { return complete_; }
    std::size_t bytes() const;
    std::uint32_t placeCount() const { return places_.size(); }

    struct Outlook {
        const std::uint64_t* items = nullptr;  // item bits (layout order) still enterable
        bool goal = false;                     // the goal may still be reached
        bool crush = false;                    // a crush may still end the game
        std::int32_t goalTiles = 0;            // no way to the goal pays fewer tiles
        std::int32_t crushTiles = 0;           // no way to a crush pays fewer tiles
        // When held, per bottle (bottleOf order): no way that takes it and then clears the stage
        // (crushes) pays fewer tiles; kFar where none does.
        const std::int32_t* goalVia = nullptr;
        const std::int32_t* crushVia = nullptr;
        // The same bottles ordered by those figures, the least first (bottleOf order; ties by it).
        const std::uint16_t* goalOrder = nullptr;
        const std::uint16_t* crushOrder = nullptr;
        // When the hardest bottles are weighed, per set of them still there (bit k: hardItem(k)),
        // at hardGoal[set * hardStride]: the most 200 per such bottle taken less all tiles comes
        // to on a way to the goal (to a crush); kNoWay where there is none.
        const std::int32_t* hardGoal = nullptr;
        const std::int32_t* hardCrush = nullptr;
        std::size_t hardStride = 0;
    };
    static constexpr std::int32_t kNoWay = std::numeric_limits<std::int32_t>::min() / 2;
    // Weighs the bottles whose ways from the root cost most, as many as keep the tables within
    // about maxEntries figures; false, the tables as they were, when that is no more bottles
    // than are weighed already or there is no room.
    // forEach(count, job), when given, calls job(item, worker) for every item below count, on up
    // to workers threads at once (worker 0 .. workers - 1); without it they are weighed in turn.
    bool weighHardest(std::size_t maxEntries, std::size_t maxBytes, const std::stop_token& stop, int workers = 1,
                      const ForEach& forEach = {});
    int hardCount() const { return hard_; }
    int hardItem(int k) const { return hardItems_[k]; }
    static constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
    // The outlook of a position's place; nullopt for a place the map does not hold.
    std::optional<Outlook> outlook(const Position& p) const;
    Outlook outlookAt(std::uint32_t place) const;

    // The index of a position's place; nullopt for a place the map does not hold.
    std::optional<std::uint32_t> placeOf(const Position& p) const;
    // A move the map can play alone: from any position at the place, it leads to the same place
    // for the same tiles and takes the items it passes that are still there.
    struct Step {
        enum Kind : std::uint8_t { Stays, Known, AskRules } kind = AskRules;  // AskRules: an end, or the items decide
        std::uint32_t to = 0;
        std::int32_t tiles = 0;
        const std::uint64_t* passed = nullptr;  // item bits (layout order)
    };
    Step step(std::uint32_t place, int direction) const;
    // The hero's and the snowmen's cells of a place, into a position (its items left as they are);
    // whether the kerosene is held there.
    bool standAt(std::uint32_t place, Position& p) const;
    // In 64ths of a tile: the least a move pays per bottle for taking this item.
    std::int32_t share(int item) const { return shares_[item]; }
    // The bottle's place among the bottles, or -1 for an item that is none; and back.
    int bottleOf(int item) const { return bottleOf_[item]; }
    int itemOfBottle(int bottle) const { return itemOfBottle_[bottle]; }
    int bottleCount() const { return bottles_; }  // bottles in the per-bottle tables; 0 when there are none

private:
    struct Edge {
        std::uint32_t to = 0;  // place index; unused for an ending move
        std::int32_t tiles = 0;
        std::uint32_t items = 0;  // index of its item words in masks_
        std::uint8_t end = 0;     // 0 none, 1 success, 2 failure
    };

    void packPlace(const Position& p, bool kerosene, std::uint64_t* key) const;
    void build(std::uint32_t maxPlaces, std::size_t maxBytes, const std::stop_token& stop);
    // The moves that lead into each place, side by side for the searches that go backwards: those
    // into place v are [first[v], first[v + 1]), each with its place, tiles and edge.
    struct MovesIn {
        std::vector<std::uint32_t> first, from, edge;
        std::vector<std::int32_t> tiles;
    };
    MovesIn movesIn() const;
    void closeOver();
    void measureWays(std::size_t maxBytes, const std::stop_token& stop, int workers, const ForEach& forEach);

    const Layout& layout_;
    PackedSet places_;
    BlockArray<std::uint32_t> firstEdge_;  // per place, its first edge; the next place's first ends it
    BlockArray<std::uint32_t> steps_;      // per place and direction: an edge, kStays or kAskRules
    BlockArray<Edge> edges_;
    BlockArray<std::uint64_t> masks_;  // item words of edges, then of components
    BlockArray<std::uint32_t> reach_;  // per place: item words index of what it may still enter
    BlockArray<std::uint8_t> ends_;    // per place: bit 0 goal, bit 1 crush
    std::vector<std::int32_t> shares_;
    std::vector<std::int32_t> goalTiles_, crushTiles_;  // per place
    std::vector<int> bottleOf_, itemOfBottle_;
    int bottles_ = 0;                                 // bottles in the tables below; 0 when not kept
    std::vector<std::int32_t> goalVia_, crushVia_;    // per place, then per bottle
    std::vector<std::uint16_t> goalOrder_, crushOrder_;  // per place, the bottles by those
    int hard_ = 0;
    std::vector<int> hardItems_;
    std::vector<std::int32_t> hardGoal_, hardCrush_;  // per set of the hardest, then per place
    bool complete_ = false;
};

}  // namespace slidora::solver
