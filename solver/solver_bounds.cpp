// The bounds on what a position can still end with, and the maps and weighings behind them.
#include "solver/solver_best_search.h"

namespace slidora::solver::best {

const PlaceOutlook& BestSearch::outlookOf(const Position& p) {
    // Found once for every thread; a place the map holds never comes here.
    std::lock_guard lock(outlookMutex_);
    layout_.packPlace(p, place_.data());
    if (const auto found = places_.find(place_.data())) return placeOutlooks_[*found];
    const Outlook o = outlooks_.find(p.hero, [&] {
        CellMask m;
        for (int cell : p.snowmen) m.add(cell);
        return m;
    }());
    PlaceOutlook po;
    po.first = static_cast<std::uint32_t>(placeItems_.size());
    std::vector<std::uint64_t> items(layout_.itemWords(), 0);
    for (int i = 0; i < layout_.itemCount(); ++i)
        if (o.entered.has(layout_.itemCell(i))) items[i / 64] |= std::uint64_t{1} << (i % 64);
    o.entered.forEach([&](int cell) {
        const std::int32_t v = at(layout_.root().Board, cell);
        if (v == tcLitStove) po.litStove = true;
        if (v == tcStove) po.unlitStove = true;
    });
    po.crush = o.crush;
    placeItems_.append(items.data());
    placeOutlooks_.push_back(po);
    places_.insert(place_.data());
    return placeOutlooks_[placeOutlooks_.size() - 1];
}

SLIDORA_COUNTS_BITS BestSearch::Bound BestSearch::boundOf(const Position& p, std::int32_t tiles, const std::uint64_t** aheadOut, std::optional<std::uint32_t> place) {
    const std::uint64_t* ahead = nullptr;
    bool goal = false, crush = false, shares = false;
    std::int32_t goalTiles = 0, crushTiles = 0;
    const std::vector<std::uint64_t>& bottles = layout_.bottleBits();
    const std::vector<std::uint64_t>& kerosene = layout_.keroseneBits();
    std::optional<PlaceMap::Outlook> mapped;
    if (map_) mapped = place ? map_->outlookAt(*place) : map_->outlook(p);
    if (mapped) {
        ahead = mapped->items;
        goal = mapped->goal;
        crush = mapped->crush;
        goalTiles = mapped->goalTiles;
        crushTiles = mapped->crushTiles;
        shares = true;
    } else {
        const PlaceOutlook& o = outlookOf(p);
        ahead = placeItems_.record(o.first);
        bool keroseneAhead = false;
        for (int i = 0; i < layout_.itemWords(); ++i) keroseneAhead = keroseneAhead || (ahead[i] & ~p.taken[i] & kerosene[i]) != 0;
        goal = o.litStove || (o.unlitStove && (keroseneAhead || layout_.keroseneOf(p)));
        crush = o.crush;
    }
    if (aheadOut) *aheadOut = ahead;
    if (!goal && !crush) return {};

    Bound b;
    if (mapped && mapped->goalVia) {
        const std::int32_t held = kBottleWorth * layout_.bottlesOf(p) - layout_.root().TotalTiles - tiles;
        std::int32_t goalKey = goal ? kClearBonus + held + bestTaking(p, ahead, mapped->goalVia, mapped->goalOrder, goalTiles) : kNone;
        // A crush ends without the bonus: most often it cannot promise more than the goal, even
        // with every bottle in reach taken for nothing, and then it is not weighed.
        int within = 0;
        for (int i = 0; i < layout_.itemWords(); ++i) within += std::popcount(ahead[i] & ~p.taken[i] & bottles[i]);
        if (goalKey != kNone && goalKey >= held + kBottleWorth * within - std::max(kCrushFrom, crushTiles)) crush = false;
        std::int32_t crushKey = crush ? held + bestTaking(p, ahead, mapped->crushVia, mapped->crushOrder, std::max(kCrushFrom, crushTiles)) : kNone;
        if (mapped->hardGoal) {
            // The hardest bottles still there as well as any way can take them, every other one for 200.
            std::uint32_t set = 0;
            for (int k = 0; k < map_->hardCount(); ++k) {
                const int item = map_->hardItem(k);
                if (((ahead[item / 64] & ~p.taken[item / 64]) >> (item % 64)) & 1u) set |= 1u << k;
            }
            int goalOthers = 0, crushOthers = 0;
            for (int i = 0; i < layout_.itemWords(); ++i)
                for (std::uint64_t w = ahead[i] & ~p.taken[i] & bottles[i] & ~hardBits_[i]; w != 0; w &= w - 1) {
                    const int bottle = map_->bottleOf(i * 64 + std::countr_zero(w));
                    goalOthers += mapped->goalVia[bottle] != PlaceMap::kFar;
                    crushOthers += mapped->crushVia[bottle] != PlaceMap::kFar;
                }
            const auto tighten = [&](std::int32_t& key, std::int32_t hardest, std::int32_t bonus, int others) {
                if (key == kNone) return;
                key = hardest == PlaceMap::kNoWay ? kNone : std::min(key, bonus + held + hardest + kBottleWorth * others);
            };
            tighten(goalKey, mapped->hardGoal[set * mapped->hardStride], kClearBonus, goalOthers);
            tighten(crushKey, mapped->hardCrush[set * mapped->hardStride], 0, crushOthers);
        }
        b.key = std::max(goalKey, crushKey);
        b.goal = goalKey != kNone;
        return b;
    }
    // Every bottle still within reach taken, each for no more than its share of tiles.
    int reachable = 0;
    std::int64_t gain = 0;  // in share units
    for (int i = 0; i < layout_.itemWords(); ++i)
        for (std::uint64_t w = ahead[i] & ~p.taken[i] & bottles[i]; w != 0; w &= w - 1) {
            const std::int32_t share = shares ? map_->share(i * 64 + std::countr_zero(w)) : 0;
            if (share >= kBottleWorth * PlaceMap::kShareUnit) continue;
            ++reachable;
            gain += kBottleWorth * PlaceMap::kShareUnit - share;
        }
    const std::int32_t tilesOwed = reachable * kBottleWorth - static_cast<std::int32_t>(gain / PlaceMap::kShareUnit);
    const std::int32_t most = kBottleWorth * (layout_.bottlesOf(p) + reachable) - layout_.root().TotalTiles - tiles;
    // The way to an end pays its tiles too; the bottles may lie on it, so the larger of the two.
    if (goal) {
        b.key = kClearBonus + most - std::max(tilesOwed, goalTiles);
        b.goal = true;
    }
    if (crush) b.key = std::max(b.key, most - std::max({tilesOwed, kCrushFrom, crushTiles}));
    return b;
}

// The most the bottles still ahead can add to the score, less the tiles to an end: a game that
// takes a set of them pays at least their shares, at least the fewest tiles of a way that takes
// the farthest of them and then ends, and at least the way to an end (least). For each bound on
// the farthest, taking every bottle within it is best, so only those sets need weighing.
SLIDORA_COUNTS_BITS std::int32_t BestSearch::bestTaking(const Position& p, const std::uint64_t* ahead, const std::int32_t* via, const std::uint16_t* order,
                               std::int32_t least) {
    // By the farthest way, in the place's own order of its bottles.
    std::int32_t best = -least;
    std::int64_t shares = 0;  // in share units
    std::int32_t taken = 0;
    for (int k = 0; k < map_->bottleCount(); ++k) {
        const int bottle = order[k];
        const std::int32_t far = via[bottle];
        if (far == PlaceMap::kFar) break;
        const int item = map_->itemOfBottle(bottle);
        if (!(((ahead[item / 64] & ~p.taken[item / 64]) >> (item % 64)) & 1u)) continue;
        const std::int32_t share = map_->share(item);
        if (share >= kBottleWorth * PlaceMap::kShareUnit) continue;
        shares += share;
        const auto owed = static_cast<std::int32_t>((shares + PlaceMap::kShareUnit - 1) / PlaceMap::kShareUnit);
        best = std::max(best, kBottleWorth * ++taken - std::max({owed, far, least}));
    }
    return best;
}

// Jobs of the map played on every thread; a refusal of memory on any of them comes back here.
// They touch no store of the search, so they may run before the map is there.
// heavy: each job is worth a thread however few there are.
PlaceMap::ForEach BestSearch::teamForEach(bool heavy) {
    return [this, heavy](std::size_t count, const std::function<void(std::size_t, int)>& job) {
        std::atomic<std::size_t> next{0};
        std::atomic<bool> refused{false};
        runOnTeam(
            [&](int worker) {
                try {
                    for (std::size_t k; (k = next.fetch_add(1)) < count;) job(k, worker);
                } catch (const std::bad_alloc&) {
                    refused = true;
                }
            },
            heavy ? std::max<std::size_t>(count, tuning_.batchForTeam) : count, true);
        if (refused) throw std::bad_alloc();
    };
}

void BestSearch::mapPlaces(std::uint32_t most, std::size_t share) {
    try {
        map_.emplace(layout_, most, share, options_.stop, threads_, teamForEach(true));
        if (!map_->complete()) map_.reset();
    } catch (const std::bad_alloc&) {
        map_.reset();  // the search does without: its bounds hold, only looser
    }
}

// A search without a map that runs long maps its places after all, in up to half the memory,
// and weighs the hardest bottles again on the map.
void BestSearch::mapLate() {
    lateTried_ = true;
    const std::size_t room = maxBytes_ > bytes() + kWeighSpare ? maxBytes_ - bytes() - kWeighSpare : 0;
    mapPlaces(kMostLatePlaces, std::min<std::size_t>(maxBytes_ / 2, room));
    if (!map_) return;
    for (auto& s : shards_) s->mappedFrom = s->positions.size();
    weighed_ = 0;
}

void BestSearch::weighHardest() {
    std::size_t figures = kHardestFigures[weighed_++];
    if (!map_) return;
    // However many places: on a large map, fewer bottles than this hardly tighten the bound.
    if (weighed_ == 1) figures = std::max(figures, std::size_t{map_->placeCount()} << kFewestHardest);
    try {
        // The map's share of the memory, and no more than is left.
        const std::size_t room = maxBytes_ > bytes() + kWeighSpare ? maxBytes_ - bytes() - kWeighSpare : 0;
        if (!map_->weighHardest(figures, std::min<std::size_t>(maxBytes_ / 4, map_->bytes() + room), options_.stop, threads_, teamForEach(true)))
            return;
    } catch (const std::bad_alloc&) {
        return;  // the bounds hold without it
    }
    hardBits_.assign(layout_.itemWords(), 0);
    for (int k = 0; k < map_->hardCount(); ++k) hardBits_[map_->hardItem(k) / 64] |= std::uint64_t{1} << (map_->hardItem(k) % 64);
}

}  // namespace slidora::solver::best
