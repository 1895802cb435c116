#include "solver/solver_places.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <limits>
#include <queue>
#include <utility>

#include "core/rule_numbers.h"

namespace slidora::solver {

namespace {

constexpr std::uint8_t kNoEnd = 0, kSuccess = 1, kFailure = 2;
constexpr std::uint8_t kGoalAhead = 1, kCrushAhead = 2;
constexpr std::uint32_t kStays = 0xffffffffu, kAskRules = 0xfffffffeu;

int placeWordsOf(const Layout& layout) { return (kCellBits * (1 + layout.snowmenCount()) + 1 + 63) / 64; }

// Places by a whole figure, the least first, for searches whose figures never fall below the
// last one taken (tiles are never negative): a bucket per figure, so no heap to keep in order.
class Frontier {
public:
    void clear() {
        for (std::size_t at = at_; at < buckets_.size(); ++at) buckets_[at].clear();
        at_ = 0;
    }
    void push(std::int32_t figure, std::uint32_t place) {  // figure >= 0
        const auto at = static_cast<std::size_t>(figure);
        if (at >= buckets_.size()) buckets_.resize(at + 1);
        buckets_[at].push_back(place);
    }
    // The next place and its figure; false when none is left.
    bool pop(std::int32_t& figure, std::uint32_t& place) {
        while (at_ < buckets_.size() && buckets_[at_].empty()) ++at_;
        if (at_ == buckets_.size()) return false;
        place = buckets_[at_].back();
        buckets_[at_].pop_back();
        figure = static_cast<std::int32_t>(at_);
        return true;
    }

private:
    std::vector<std::vector<std::uint32_t>> buckets_;
    std::size_t at_ = 0;
};

}  // namespace

PlaceMap::PlaceMap(const Layout& layout, std::uint32_t maxPlaces, std::size_t maxBytes, std::stop_token stop, int workers,
                   const ForEach& forEach)
    : layout_(layout), places_(placeWordsOf(layout)), masks_(static_cast<std::size_t>(layout.itemWords())) {
    build(maxPlaces, maxBytes, stop);
    if (complete_) {
        closeOver();
        measureWays(maxBytes, stop, std::max(1, workers), forEach);
    }
}

std::size_t PlaceMap::bytes() const {
    return places_.bytes() + firstEdge_.bytes() + steps_.bytes() + edges_.bytes() + masks_.bytes() + reach_.bytes() + ends_.bytes() +
           (shares_.capacity() + goalTiles_.capacity() + crushTiles_.capacity() + goalVia_.capacity() + crushVia_.capacity() +
            bottleOf_.capacity() + itemOfBottle_.capacity() + hardGoal_.capacity() + hardCrush_.capacity()) *
               sizeof(std::int32_t) +
           (goalOrder_.capacity() + crushOrder_.capacity()) * sizeof(std::uint16_t);
}

void PlaceMap::packPlace(const Position& p, bool kerosene, std::uint64_t* key) const {
    std::fill_n(key, places_.words(), 0);
    BitWriter w(key);
    w.put(static_cast<std::uint64_t>(p.hero), kCellBits);
    for (int cell : p.snowmen) w.put(static_cast<std::uint64_t>(cell), kCellBits);
    w.put(kerosene ? 1 : 0, 1);
}

std::optional<std::uint32_t> PlaceMap::placeOf(const Position& p) const {
    // Searching threads ask at once: each packs into its own words.
    thread_local std::vector<std::uint64_t> key;
    key.resize(static_cast<std::size_t>(places_.words()));
    packPlace(p, layout_.keroseneOf(p), key.data());
    return places_.find(key.data());
}

PlaceMap::Step PlaceMap::step(std::uint32_t place, int direction) const {
    const std::uint32_t e = steps_[std::size_t{place} * 4 + static_cast<std::size_t>(direction)];
    if (e == kStays) return {Step::Stays};
    if (e == kAskRules) return {Step::AskRules};
    return {Step::Known, edges_[e].to, edges_[e].tiles, masks_.record(edges_[e].items)};
}

bool PlaceMap::standAt(std::uint32_t place, Position& p) const {
    // Read on any thread: the key goes into a buffer of the caller's, on the stack when it is small.
    std::array<std::uint64_t, 8> small{};
    std::vector<std::uint64_t> large;
    std::uint64_t* key = small.data();
    if (places_.words() > static_cast<int>(small.size())) {
        large.resize(static_cast<std::size_t>(places_.words()));
        key = large.data();
    }
    places_.copyKey(place, key);
    BitReader r(key);
    p.hero = static_cast<int>(r.get(kCellBits));
    p.snowmen.resize(layout_.snowmenCount());
    for (int& cell : p.snowmen) cell = static_cast<int>(r.get(kCellBits));
    return r.get(1) != 0;
}

std::optional<PlaceMap::Outlook> PlaceMap::outlook(const Position& p) const {
    const auto index = placeOf(p);
    if (!index) return std::nullopt;
    return outlookAt(*index);
}

PlaceMap::Outlook PlaceMap::outlookAt(std::uint32_t place) const {
    Outlook o;
    o.items = masks_.record(reach_[place]);
    o.goal = (ends_[place] & kGoalAhead) != 0;
    o.crush = (ends_[place] & kCrushAhead) != 0;
    // A place that reaches no such end is never asked for its figure.
    o.goalTiles = goalTiles_[place] == kFar ? 0 : goalTiles_[place];
    o.crushTiles = crushTiles_[place] == kFar ? 0 : crushTiles_[place];
    if (bottles_ > 0) {
        o.goalVia = &goalVia_[static_cast<std::size_t>(place) * bottles_];
        o.crushVia = &crushVia_[static_cast<std::size_t>(place) * bottles_];
        o.goalOrder = &goalOrder_[static_cast<std::size_t>(place) * bottles_];
        o.crushOrder = &crushOrder_[static_cast<std::size_t>(place) * bottles_];
    }
    if (hard_ > 0) {
        o.hardGoal = &hardGoal_[place];
        o.hardCrush = &hardCrush_[place];
        o.hardStride = places_.size();
    }
    return o;
}

void PlaceMap::build(std::uint32_t maxPlaces, std::size_t maxBytes, const std::stop_token& stop) {
    const int itemWords = layout_.itemWords();
    const GameState& root = layout_.root();
    HeadlessMove rules;
    GameState& s = rules.state();
    s = root;

    // Every item there, or every item but an unheld kerosene gone: a move can only differ
    // between the two where a push meets an item behind the snowman, and there it is taken both ways.
    std::vector<std::uint64_t> allTaken(itemWords), bottlesTaken = layout_.bottleBits();
    for (int i = 0; i < itemWords; ++i) allTaken[i] = layout_.bottleBits()[i] | layout_.keroseneBits()[i];

    std::vector<std::uint64_t> key(places_.words());
    const Position start = layout_.read(root);
    packPlace(start, layout_.keroseneOf(start), key.data());
    places_.insert(key.data());

    for (std::uint32_t index = 0; index < places_.size(); ++index) {
        if (places_.size() > maxPlaces || bytes() > maxBytes) return;  // the caller does without the map
        if (index % 1024 == 0 && stop.stop_requested()) return;
        Position here;
        const bool kerosene = standAt(index, here);

        firstEdge_.push_back(static_cast<std::uint32_t>(edges_.size()));
        for (int d = 0; d < 4; ++d) {
            Edge ways[2];
            std::vector<std::uint64_t> passed(itemWords, 0);
            for (int way = 0; way < 2; ++way) {
                here.taken = way == 0 ? std::vector<std::uint64_t>(itemWords, 0) : kerosene ? allTaken : bottlesTaken;
                layout_.write(here, 0, s);
                s.HasKerosene = kerosene ? 1 : 0;
                const std::int32_t before = s.TotalTiles;
                const MoveOutcome outcome = rules.move(kDirections[d]);
                Edge& e = ways[way];
                const Position after = layout_.read(s);
                if (way == 0)
                    for (int i = 0; i < itemWords; ++i) passed[i] = after.taken[i];
                if (outcome.result != PlayResult::Playing) {
                    e.end = outcome.result == PlayResult::Success ? kSuccess : kFailure;
                    e.tiles = (e.end == kSuccess ? outcome.shownTiles : s.TotalTiles) - before;
                } else {
                    e.tiles = s.TotalTiles - before;
                    packPlace(after, s.HasKerosene == 1, key.data());
                    e.to = places_.insert(key.data()).first;
                }
                // No snowman ahead where the hero stopped: no push met an item, so with every
                // item gone the move goes the same way.
                const int ahead = stepFrom(after.hero, d);
                if (way == 0 && (ahead < 0 || at(s.Board, ahead) != tcSnowman)) {
                    ways[1] = ways[0];
                    break;
                }
            }
            // Where every item there and every item gone agree, so do all the boards between.
            const bool agree = ways[1].end == ways[0].end && ways[1].to == ways[0].to && ways[1].tiles == ways[0].tiles;
            std::uint32_t step = kAskRules;
            for (int way = 0; way < 2; ++way) {
                Edge e = ways[way];
                if (way == 1 && agree) break;
                if (e.end == kNoEnd && e.to == index && std::all_of(passed.begin(), passed.end(), [](std::uint64_t w) { return w == 0; })) {
                    if (agree) step = kStays;
                    continue;
                }
                if (agree && e.end == kNoEnd) step = static_cast<std::uint32_t>(edges_.size());
                e.items = static_cast<std::uint32_t>(masks_.size());
                masks_.append(passed.data());
                edges_.push_back(e);
            }
            steps_.push_back(step);
        }
    }
    firstEdge_.push_back(static_cast<std::uint32_t>(edges_.size()));
    complete_ = true;
}

PlaceMap::MovesIn PlaceMap::movesIn() const {
    const std::uint32_t n = places_.size();
    MovesIn in;
    in.first.assign(n + 1, 0);
    for (std::uint32_t v = 0; v < n; ++v)
        for (std::uint32_t k = firstEdge_[v]; k < firstEdge_[v + 1]; ++k)
            if (edges_[k].end == kNoEnd) ++in.first[edges_[k].to + 1];
    for (std::uint32_t v = 0; v < n; ++v) in.first[v + 1] += in.first[v];
    in.from.resize(in.first[n]);
    in.edge.resize(in.first[n]);
    in.tiles.resize(in.first[n]);
    std::vector<std::uint32_t> fill(in.first.begin(), in.first.end() - 1);
    for (std::uint32_t v = 0; v < n; ++v)
        for (std::uint32_t k = firstEdge_[v]; k < firstEdge_[v + 1]; ++k)
            if (edges_[k].end == kNoEnd) {
                const std::uint32_t x = fill[edges_[k].to]++;
                in.from[x] = v;
                in.edge[x] = k;
                in.tiles[x] = edges_[k].tiles;
            }
    return in;
}

// Strongly connected components (Tarjan's, without recursion), each finished after every
// component it leads to, so what a component may still reach is known from theirs.
SLIDORA_COUNTS_BITS void PlaceMap::closeOver() {
    const int itemWords = layout_.itemWords();
    const std::uint32_t n = places_.size();
    constexpr std::uint32_t kUnseen = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> order(n, kUnseen), low(n, 0), component(n, kUnseen);
    std::vector<std::uint32_t> stack, members;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;  // place, next edge
    std::uint32_t counter = 0;
    std::vector<std::uint64_t> mask(itemWords);

    for (std::uint32_t i = 0; i < n; ++i) reach_.push_back(0);
    for (std::uint32_t i = 0; i < n; ++i) ends_.push_back(0);

    for (std::uint32_t root = 0; root < n; ++root) {
        if (order[root] != kUnseen) continue;
        calls.push_back({root, firstEdge_[root]});
        order[root] = low[root] = counter++;
        stack.push_back(root);
        while (!calls.empty()) {
            auto& [v, next] = calls.back();
            if (next < firstEdge_[v + 1]) {
                const Edge& e = edges_[next++];
                if (e.end != kNoEnd) continue;
                const std::uint32_t w = e.to;
                if (order[w] == kUnseen) {
                    order[w] = low[w] = counter++;
                    stack.push_back(w);
                    calls.push_back({w, firstEdge_[w]});
                } else if (component[w] == kUnseen) {
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            const std::uint32_t done = v;
            calls.pop_back();
            if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            if (low[done] != order[done]) continue;

            // done roots a component: its members are on the stack down to it.
            members.clear();
            for (;;) {
                const std::uint32_t w = stack.back();
                stack.pop_back();
                component[w] = done;
                members.push_back(w);
                if (w == done) break;
            }
            std::fill(mask.begin(), mask.end(), 0);
            std::uint8_t ends = 0;
            for (std::uint32_t w : members)
                for (std::uint32_t k = firstEdge_[w]; k < firstEdge_[w + 1]; ++k) {
                    const Edge& e = edges_[k];
                    for (int i = 0; i < itemWords; ++i) mask[i] |= masks_.record(e.items)[i];
                    if (e.end == kSuccess) ends |= kGoalAhead;
                    if (e.end == kFailure) ends |= kCrushAhead;
                    if (e.end == kNoEnd && component[e.to] != done) {
                        for (int i = 0; i < itemWords; ++i) mask[i] |= masks_.record(reach_[e.to])[i];
                        ends |= ends_[e.to];
                    }
                }
            const auto at = static_cast<std::uint32_t>(masks_.size());
            masks_.append(mask.data());
            for (std::uint32_t w : members) {
                reach_[w] = at;
                ends_[w] = ends;
            }
        }
    }

    // The least any move pays per bottle it takes, for each bottle.
    shares_.assign(layout_.itemCount(), std::numeric_limits<std::int32_t>::max());
    const std::vector<std::uint64_t>& bottles = layout_.bottleBits();
    for (std::size_t k = 0; k < edges_.size(); ++k) {
        const Edge& e = edges_[k];
        int taken = 0;
        for (int i = 0; i < itemWords; ++i) taken += std::popcount(masks_.record(e.items)[i] & bottles[i]);
        if (taken == 0) continue;
        const std::int32_t share = e.tiles * kShareUnit / taken;
        for (int i = 0; i < itemWords; ++i)
            for (std::uint64_t w = masks_.record(e.items)[i] & bottles[i]; w != 0; w &= w - 1) {
                const int item = i * 64 + std::countr_zero(w);
                shares_[item] = std::min(shares_[item], share);
            }
    }
}

// The fewest tiles from each place to an end of each kind, over every way on the map allows
// (Dijkstra's, backwards from the ending moves), and the same for ways that take a given bottle
// on the way. Every real game follows map edges, so none pays fewer.
void PlaceMap::measureWays(std::size_t maxBytes, const std::stop_token& stop, int workers, const ForEach& forEach) {
    const std::uint32_t n = places_.size();
    goalTiles_.assign(n, kFar);
    crushTiles_.assign(n, kFar);
    for (std::size_t k = 0; k < edges_.size(); ++k)
        if (edges_[k].tiles < 0) {  // no bound from tiles that can fall; zero holds
            goalTiles_.assign(n, 0);
            crushTiles_.assign(n, 0);
            return;
        }

    const MovesIn in = movesIn();

    // dist holds each place's first figure; spreads it backwards along the edges.
    const auto spread = [&](std::vector<std::int32_t>& dist, Frontier& frontier) {
        frontier.clear();
        for (std::uint32_t v = 0; v < n; ++v)
            if (dist[v] != kFar) frontier.push(dist[v], v);
        std::int32_t d = 0;
        std::uint32_t v = 0;
        while (frontier.pop(d, v)) {
            if (d != dist[v]) continue;
            for (std::uint32_t x = in.first[v]; x < in.first[v + 1]; ++x)
                if (d + in.tiles[x] < dist[in.from[x]]) {
                    dist[in.from[x]] = d + in.tiles[x];
                    frontier.push(dist[in.from[x]], in.from[x]);
                }
        }
    };
    const auto measure = [&](std::uint8_t end, std::vector<std::int32_t>& dist) {
        for (std::uint32_t v = 0; v < n; ++v)
            for (std::uint32_t k = firstEdge_[v]; k < firstEdge_[v + 1]; ++k)
                if (edges_[k].end == end) dist[v] = std::min(dist[v], edges_[k].tiles);
        Frontier frontier;
        spread(dist, frontier);
    };
    measure(kSuccess, goalTiles_);
    measure(kFailure, crushTiles_);

    // Per bottle: the fewest tiles of a way that takes it and then ends, each kind of end.
    const std::vector<std::uint64_t>& bottles = layout_.bottleBits();
    bottleOf_.assign(layout_.itemCount(), -1);
    itemOfBottle_.clear();
    int count = 0;
    for (int i = 0; i < layout_.itemCount(); ++i)
        if ((bottles[i / 64] >> (i % 64)) & 1u) {
            bottleOf_[i] = count++;
            itemOfBottle_.push_back(i);
        }
    // Each worker measures with a figure per place of its own.
    const std::size_t tableBytes = std::size_t{2} * n * static_cast<std::size_t>(count) * (sizeof(std::int32_t) + sizeof(std::uint16_t)) +
                                   static_cast<std::size_t>(workers) * n * sizeof(std::int32_t);
    if (count == 0 || bytes() + tableBytes > maxBytes) return;  // the bound does without them
    bottles_ = count;
    goalVia_.assign(static_cast<std::size_t>(n) * count, kFar);
    crushVia_.assign(static_cast<std::size_t>(n) * count, kFar);
    std::vector<std::vector<std::int32_t>> dists(static_cast<std::size_t>(workers), std::vector<std::int32_t>(n));
    std::vector<Frontier> frontiers(static_cast<std::size_t>(workers));
    std::atomic<bool> stopped{false};
    // One bottle's column of the tables: its own, so the bottles may be measured at once.
    const auto measureBottle = [&](std::size_t b, int worker) {
        const int item = itemOfBottle_[b];
        if (stop.stop_requested()) {
            stopped = true;
            return;
        }
        std::vector<std::int32_t>& dist = dists[static_cast<std::size_t>(worker)];
        for (int kind = 0; kind < 2; ++kind) {
            const std::uint8_t end = kind == 0 ? kSuccess : kFailure;
            const std::vector<std::int32_t>& after = kind == 0 ? goalTiles_ : crushTiles_;
            std::fill(dist.begin(), dist.end(), kFar);
            for (std::uint32_t v = 0; v < n; ++v)
                for (std::uint32_t k = firstEdge_[v]; k < firstEdge_[v + 1]; ++k) {
                    const Edge& e = edges_[k];
                    if (!((masks_.record(e.items)[item / 64] >> (item % 64)) & 1u)) continue;
                    if (e.end == end) dist[v] = std::min(dist[v], e.tiles);
                    if (e.end == kNoEnd && after[e.to] != kFar) dist[v] = std::min(dist[v], e.tiles + after[e.to]);
                }
            spread(dist, frontiers[static_cast<std::size_t>(worker)]);
            std::vector<std::int32_t>& table = kind == 0 ? goalVia_ : crushVia_;
            for (std::uint32_t v = 0; v < n; ++v) table[static_cast<std::size_t>(v) * count + b] = dist[v];
        }
    };
    if (forEach) {
        forEach(static_cast<std::size_t>(count), measureBottle);
    } else {
        for (std::size_t b = 0; b < static_cast<std::size_t>(count); ++b) measureBottle(b, 0);
    }
    if (stopped) {  // without the tables, the bound is looser but holds
        bottles_ = 0;
        return;
    }
    dists.clear();
    // Each place's bottles in the order the bound weighs them, sorted once here rather than at
    // every position.
    goalOrder_.resize(static_cast<std::size_t>(n) * count);
    crushOrder_.resize(static_cast<std::size_t>(n) * count);
    constexpr std::uint32_t kPlacesSorted = 1024;  // places a worker sorts at a time
    const auto sortPlaces = [&](std::size_t chunk, int) {
        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<std::int32_t>& table = kind == 0 ? goalVia_ : crushVia_;
            std::vector<std::uint16_t>& order = kind == 0 ? goalOrder_ : crushOrder_;
            const std::uint32_t from = static_cast<std::uint32_t>(chunk) * kPlacesSorted;
            for (std::uint32_t v = from; v < std::min(n, from + kPlacesSorted); ++v) {
                const auto first = order.begin() + static_cast<std::ptrdiff_t>(std::size_t{v} * count);
                const std::int32_t* via = &table[std::size_t{v} * count];
                for (int b = 0; b < count; ++b) first[b] = static_cast<std::uint16_t>(b);
                std::stable_sort(first, first + count, [via](std::uint16_t a, std::uint16_t b) { return via[a] < via[b]; });
            }
        }
    };
    const std::size_t chunks = (n + kPlacesSorted - 1) / kPlacesSorted;
    if (forEach) {
        forEach(chunks, sortPlaces);
    } else {
        for (std::size_t c = 0; c < chunks; ++c) sortPlaces(c, 0);
    }
}

// For each set of the hardest bottles, from the smallest up: the best way on from each place
// either ends, or takes some of the set and goes on with the rest (a smaller set, already
// weighed), or moves without taking any of them to a place weighed for the same set. The last
// only ever loses tiles, so the places are settled best first, as in Dijkstra's.
SLIDORA_COUNTS_BITS bool PlaceMap::weighHardest(std::size_t maxEntries, std::size_t maxBytes, const std::stop_token& stop, int workers,
                                                  const ForEach& forEach) {
    const std::uint32_t n = places_.size();
    if (bottles_ == 0 || n == 0) return false;
    int hard = 0;
    while (hard < std::min(bottles_, 12) && (std::size_t{n} << (hard + 1)) <= maxEntries) ++hard;
    if (hard <= hard_ || bytes() + (std::size_t{n} << hard) * 2 * sizeof(std::int32_t) > maxBytes) return false;

    // The hardest: the bottles whose way from the root (place 0) to the goal, else to a crush, costs most.
    std::vector<std::pair<std::int64_t, int>> cost;
    for (int item = 0; item < layout_.itemCount(); ++item) {
        const int b = bottleOf_[item];
        if (b < 0) continue;
        const std::int32_t goal = goalVia_[b], crush = crushVia_[b];
        if (goal == kFar && crush == kFar) continue;
        cost.push_back({goal != kFar ? goal : crush, item});
    }
    std::sort(cost.begin(), cost.end(), std::greater<>());
    hard = std::min<int>(hard, static_cast<int>(cost.size()));
    if (hard <= hard_) return false;
    std::vector<int> items;
    for (int k = 0; k < hard; ++k) items.push_back(cost[k].second);

    // Per edge, the hardest bottles it takes; edges backwards.
    std::vector<std::uint16_t> takes(edges_.size(), 0);
    for (std::size_t k = 0; k < edges_.size(); ++k)
        for (int h = 0; h < hard; ++h)
            if ((masks_.record(edges_[k].items)[items[h] / 64] >> (items[h] % 64)) & 1u) takes[k] |= std::uint16_t(1u << h);
    const MovesIn in = movesIn();
    std::vector<std::uint16_t> inTakes(in.edge.size());  // beside them, what each takes of the hardest
    for (std::size_t x = 0; x < in.edge.size(); ++x) inTakes[x] = takes[in.edge[x]];

    const std::size_t sets = std::size_t{1} << hard;
    std::vector<std::int32_t> goalTable(std::size_t{n} << hard, kNoWay), crushTable(std::size_t{n} << hard, kNoWay);
    const auto weighSet = [&](int kind, std::size_t set, Frontier& frontier) {
        const std::uint8_t end = kind == 0 ? kSuccess : kFailure;
        std::vector<std::int32_t>& table = kind == 0 ? goalTable : crushTable;
        // A set's figures side by side: each set is settled over all places in turn.
        const auto value = [&](std::uint32_t v, std::size_t set) -> std::int32_t& { return table[set * n + v]; };
        std::int32_t top = kNoWay;
        for (std::uint32_t v = 0; v < n; ++v) {
            std::int32_t best = kNoWay;
            for (std::uint32_t k = firstEdge_[v]; k < firstEdge_[v + 1]; ++k) {
                const Edge& e = edges_[k];
                const std::uint32_t taken = takes[k] & set;
                if (e.end == kNoEnd ? taken == 0 : e.end != end) continue;  // moves without one are settled below
                const std::int32_t gain = kBottleWorth * std::popcount(taken) - e.tiles;
                if (e.end == end) best = std::max(best, gain);
                if (e.end == kNoEnd && value(e.to, set & ~taken) != kNoWay) best = std::max(best, gain + value(e.to, set & ~taken));
            }
            value(v, set) = best;
            top = std::max(top, best);
        }
        frontier.clear();
        for (std::uint32_t v = 0; v < n; ++v)
            if (value(v, set) != kNoWay) frontier.push(top - value(v, set), v);
        std::int32_t below = 0;
        std::uint32_t v = 0;
        while (frontier.pop(below, v)) {
            if (top - below != value(v, set)) continue;
            for (std::uint32_t x = in.first[v]; x < in.first[v + 1]; ++x) {
                if ((inTakes[x] & set) != 0) continue;
                const std::int32_t via = value(v, set) - in.tiles[x];
                if (via > value(in.from[x], set)) {
                    value(in.from[x], set) = via;
                    frontier.push(top - via, in.from[x]);
                }
            }
        }
    };
    // A set needs only the sets within it, so the sets of as many bottles are weighed at once.
    std::vector<std::vector<std::size_t>> layers(static_cast<std::size_t>(hard) + 1);
    for (std::size_t set = 0; set < sets; ++set) layers[static_cast<std::size_t>(std::popcount(set))].push_back(set);
    std::vector<Frontier> frontiers(static_cast<std::size_t>(std::max(1, workers)));  // by the best less than each place's: the most first
    std::atomic<bool> stopped{false};
    for (const std::vector<std::size_t>& layer : layers) {
        const auto job = [&](std::size_t item, int worker) {
            if (stopped || stop.stop_requested()) {
                stopped = true;
                return;
            }
            weighSet(static_cast<int>(item % 2), layer[item / 2], frontiers[static_cast<std::size_t>(worker)]);
        };
        if (forEach) {
            forEach(2 * layer.size(), job);
        } else {
            for (std::size_t item = 0; item < 2 * layer.size(); ++item) job(item, 0);
        }
        if (stopped) return false;
    }
    hard_ = hard;
    hardItems_ = std::move(items);
    hardGoal_ = std::move(goalTable);
    hardCrush_ = std::move(crushTable);
    return true;
}

}  // namespace slidora::solver
