#include "solver/solver_search.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "core/rule_numbers.h"
#include "solver/solver_layout.h"
#include "solver/solver_outlook.h"
#include "solver/solver_places.h"
#include "solver/solver_rules.h"
#include "solver/solver_step.h"
#include "solver/solver_store.h"
#include "solver/solver_team.h"

namespace slidora::solver {

namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t kGoalFlag = 0x80000000u;
constexpr int kStopCheckEvery = 256;      // positions searched between looks at the stop request
constexpr int kProgressEvery = 1 << 14;
// Places mapped at most once a search has run long (about twelve seconds); a map stops sooner
// at its share of the memory.
constexpr std::uint32_t kMostLatePlaces = 1000000;
// A search that stores some positions (Tuning) is worth weighing the hardest bottles for (a tenth
// of a second or so): it bounds each position by the best any way can make of them. As it
// grows, they are weighed again, more of them. One that goes on longer is worth a quick pass that
// looks for a good end (a third of a second or so): the search proper sets aside sooner what
// cannot beat it, and a search stopped early has a better end to show. One that goes on far
// longer gets a pass eight times as wide (a few seconds).
// The passes: positions kept for each number of moves, and moves played at most.
constexpr std::size_t kFirstPassWidth = 256;
constexpr std::uint64_t kFirstPassMoves = 400000;
constexpr std::size_t kWidePassWidth = 2048;
constexpr std::uint64_t kWidePassMoves = 3200000;
constexpr std::size_t kWeighSpare = std::size_t{16} << 20;  // the weighing's own working memory, about
constexpr std::size_t kHardestFigures[] = {std::size_t{1} << 18, std::size_t{1} << 21};
constexpr int kFewestHardest = 6;  // bottles the first weighing takes at least, when there are as many
// Rivals looked at, the latest first, before a position is taken as not outdone by any. They lie
// side by side, so a look costs little beside a hash look-up.
constexpr int kRivalsLooked = 128;
// A batch takes one position for each few stored (Tuning), up to the most: small searches go one
// position at a time, as deep as they can, and large ones give every thread plenty to do.
constexpr std::size_t kMostTaken = 2048;
constexpr std::size_t kTakenPerGrab = 16;   // positions a thread takes from the batch at a time
constexpr int kMostThreads = 256;
constexpr std::size_t kFetchAhead = 4;  // slots ahead whose next positions are fetched
// The stores are split in this many shards, whatever the threads: a position's index holds its
// shard in its low bits, its place in the shard above them, 31 bits in all.
constexpr int kShardBits = 4;
constexpr int kShards = 1 << kShardBits;
constexpr std::uint32_t kMostInShard = (std::uint32_t{1} << (31 - kShardBits)) - 1;
// Room kept for what grows outside the stores while a batch is played (the outlooks of places
// found as the search goes among them).
constexpr std::size_t kSpareBytes = 11 * (std::size_t{1} << 16) * sizeof(std::uint64_t);

// The cores this process may run on: fewer than the machine has where it is pinned to some.
int coresForThisProcess() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// What the outlook of a place (hero and snowmen cells) says, kept per place.
struct PlaceOutlook {
    std::uint32_t first = 0;  // index of its item words in the store
    bool litStove = false, unlitStove = false, crush = false;
};

struct EndFound {
    PlayResult result = PlayResult::Playing;
    std::int32_t score = 0, tiles = 0, bottles = 0;
    std::string moves;
};

class Search {
public:
    Search(const GameState& position, const SolveOptions& options, const Tuning& tuning)
        : layout_(position), outlooks_(position), options_(options), tuning_(tuning),
          rivalHasher_(layout_.placeWords() + layout_.itemWords(), 1), places_(layout_.placeWords()),
          placeItems_(static_cast<std::size_t>(layout_.itemWords())), queue_(0) {
        for (int k = 0; k < kShards; ++k) shards_.push_back(std::make_unique<Shard>(layout_, k));
        maxStates_ = options.maxStates ? options.maxStates : std::numeric_limits<std::uint64_t>::max();
        maxStates_ = std::min<std::uint64_t>(maxStates_, 0x7ffffff0u);  // indices are 31-bit
        maxBytes_ = options.maxBytes ? options.maxBytes : defaultSolverBytes();
        here_.resize(layout_.words());
        mapPlaces(tuning.mostPlaces, maxBytes_ / 4);
        child_.resize(layout_.words());
        place_.resize(layout_.placeWords());
        rivalWords_ = layout_.placeWords() + 2 * layout_.itemWords();
        rivalKey_.resize(static_cast<std::size_t>(rivalWords_));
        slotWords_ = static_cast<std::size_t>(layout_.words() + rivalWords_);
        threads_ = options.threads ? static_cast<int>(options.threads) : coresForThisProcess();
        threads_ = std::clamp(threads_, 1, kMostThreads);
        workers_.push_back(std::make_unique<Worker>(layout_));
    }

    SolveReport run();

private:
    struct Bound {
        std::int32_t key = kNone;  // the bound the queue orders by
        bool goal = false;         // the goal may still be reached; else only a crush may end the game
    };

    // place: the position's place in the map, when the caller knows it.
    Bound boundOf(const Position& p, std::int32_t tiles, const std::uint64_t** aheadOut = nullptr,
                  std::optional<std::uint32_t> place = std::nullopt);
    const PlaceOutlook& outlookOf(const Position& p);
    bool useful(const Bound& b) const {
        if (b.key == kNone) return false;
        return b.key > (b.goal ? success_ : std::max(success_, failure_));
    }
    // A position taken from the queue to be searched in the current batch.
    struct Taken {
        std::uint32_t index = 0;
        std::int32_t tiles = 0, key = kNone;
        bool goal = false;
        bool failed = false;  // the system refused memory while its moves were played
    };
    // What one move from a taken position led to, found by any thread; the stores take it in
    // order afterwards, so what the search holds never depends on which thread found what.
    struct Slot {
        enum Kind : std::uint8_t { Nothing, End, Next } kind = Nothing;
        bool rivals = false;  // its rival key and what it holds were written
        std::uint8_t d = 0;
        std::int32_t tiles = 0, held = 0;
        std::uint8_t shard = 0;  // where the next position is stored
        std::uint64_t hash = 0;  // of the next position's key
        std::uint64_t rivalHash = 0;  // of its rivals' shared parts
        Bound bound;
        MoveOutcome end;
        // Set when its shard stored it: what goes into the queue, in the batch's order.
        bool queued = false;
        std::uint32_t index = 0;
        Bound queuedBound;
    };
    // What a searching thread works with alone.
    struct Worker {
        explicit Worker(const Layout& layout) : stepper(layout) {}
        Stepper stepper;
        Position next;
        std::vector<std::uint64_t> here;
    };
    // The stored positions and their rivals, split by the hash of the rivals' shared parts: a
    // position, every way to it and all its rivals are in one shard. In a batch each shard takes
    // the moves that lead into it in the batch's order, on a thread of its own; what it holds
    // depends on those moves alone, so never on the threads.
    struct Shard {
        Shard(const Layout& layout, int n)
            : number(n), positions(layout.words(), 256), rivalPlaces(layout.placeWords() + layout.itemWords(), 256),
              rivalLists(layout.itemWords()) {}
        int number;
        PackedSet positions;
        BlockArray<std::int32_t> tiles;  // fewest tiles to each position found so far
        BlockArray<std::uint32_t> parent;
        BlockArray<std::uint8_t> how;    // the move from the parent
        // Rivals: stored positions that share their place, their kerosene and the items that can
        // stop a push, and so move alike; they differ only in prizes (the other bottles) and tiles.
        // One that holds more, by 200 for each prize only the other can still take, ends every game
        // at least as well, so the other need not be searched.
        PackedSet rivalPlaces;                  // those shared parts
        BlockArray<std::int32_t> rivalMost;     // per rival place: the most any rival there holds
        // Per rival place, its rivals side by side, so a look at the latest reads memory in order:
        // per rival, what it holds (200 per bottle taken, less tiles) and the prizes still within
        // its reach.
        ChainedLists rivalLists;
        // Per rival place: the last batch that added rivals there, and how many it added.
        BlockArray<std::uint32_t> rivalBatch, rivalsInBatch;
        std::uint32_t mappedFrom = 0;  // positions stored before a late map; their bounds are older
        std::vector<std::size_t> batchSlots;  // the batch's slots that lead here, in order
        bool refused = false;                 // the system refused memory in this batch

        std::size_t bytes() const {
            return positions.bytes() + tiles.bytes() + parent.bytes() + how.bytes() + rivalPlaces.bytes() + rivalMost.bytes() +
                   rivalLists.bytes() + rivalBatch.bytes() + rivalsInBatch.bytes() + batchSlots.capacity() * sizeof(std::size_t);
        }
        // Memory count more positions may take at most, each a rival in a place of its own.
        std::size_t bytesToGrowBy(std::size_t count) const {
            return positions.bytesToGrowBy(count) + tiles.bytesToGrowBy(count) + parent.bytesToGrowBy(count) +
                   how.bytesToGrowBy(count) + rivalPlaces.bytesToGrowBy(count) + rivalMost.bytesToGrowBy(count) +
                   rivalLists.bytesToGrowBy(count) + rivalBatch.bytesToGrowBy(count) + rivalsInBatch.bytesToGrowBy(count);
        }
    };
    static std::uint32_t indexIn(std::uint32_t local, int shard) { return local << kShardBits | static_cast<std::uint32_t>(shard); }
    static std::uint32_t localOf(std::uint32_t index) { return index >> kShardBits; }
    Shard& shardOf(std::uint32_t index) const { return *shards_[index & (kShards - 1)]; }
    std::int32_t tilesOf(std::uint32_t index) const { return shardOf(index).tiles[localOf(index)]; }

    bool takeBatch(std::size_t most);
    void runOnTeam(const std::function<void(int)>& work, std::size_t items);
    void playBatch();
    void expand(Worker& w, const Taken& t, Slot* slots, std::uint64_t* words);
    void settleBatch();
    bool batchFits(const std::array<std::size_t, kShards>& counts, std::size_t total) const;
    void settleShard(Shard& s);
    void settle(Shard& s, std::size_t k, bool checkLimits);
    void loseBatch();
    void lose(const Bound& b);
    void sharedPartsOf(const Position& p, std::uint64_t* key) const;
    std::int32_t prizesLeftOf(const Position& p, std::int32_t tiles, const std::uint64_t* ahead, std::uint64_t* key) const;
    bool outdone(const Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held, bool latestBatchOnly) const;
    void rival(Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held);
    std::int32_t bestTaking(const Position& p, const std::uint64_t* ahead, const std::int32_t* via, const std::uint16_t* order,
                            std::int32_t least);
    void record(const MoveOutcome& end, std::uint32_t from, int d);
    template <typename Moves>
    void record(const MoveOutcome& end, Moves moves);
    void firstPass(const Position& start, std::size_t width, std::uint64_t most);
    std::string movesTo(std::uint32_t index) const;
    std::size_t bytes() const {
        std::size_t stores = 0;
        for (const auto& s : shards_) stores += s->bytes();
        return batchBytes_ + (map_ ? map_->bytes() : 0) + stores + places_.bytes() + placeItems_.bytes() + placeOutlooks_.bytes() +
               queue_.bytes();
    }
    bool roomForOne(const Shard& s) const {
        return bytes() + s.bytesToGrowBy(1) + places_.bytesToGrow() + queue_.bytesToGrow() + kSpareBytes <= maxBytes_;
    }
    void report(SolveReport& out);
    void weighHardest();
    void mapPlaces(std::uint32_t most, std::size_t share);
    void mapLate();
    void tellProgress();
    std::int32_t upperBoundNow();

    Layout layout_;
    OutlookFinder outlooks_;
    std::optional<PlaceMap> map_;  // when its places fit in a share of the memory
    const SolveOptions& options_;
    Tuning tuning_;
    std::uint64_t maxStates_ = 0, maxBytes_ = 0;

    std::vector<std::unique_ptr<Shard>> shards_;
    PackedSet rivalHasher_;       // hashes rivals' shared parts the way every shard does
    std::uint64_t stored_ = 0;    // positions in all shards
    std::uint32_t rootIndex_ = 0;
    PackedSet places_;
    BlockArray<std::uint64_t> placeItems_;  // per place: the items it may still reach
    BlockArray<PlaceOutlook> placeOutlooks_;
    BucketQueue queue_;
    int rivalWords_ = 0;
    std::vector<std::uint64_t> rivalKey_;    // the shared parts, then the prizes left

    // The batch: positions taken from the queue together, their moves played by every thread.
    std::vector<Taken> batch_;
    std::vector<Slot> slots_;               // four per taken position
    std::vector<std::uint64_t> slotData_;   // per slot: the next position's key, then its rival key
    std::size_t slotWords_ = 0;
    std::size_t batchBytes_ = 0;
    std::uint32_t batchNumber_ = 0;
    std::uint64_t searched_ = 0;
    int threads_ = 1;
    std::optional<Team> team_;
    std::vector<std::unique_ptr<Worker>> workers_;  // one per thread; the first is the caller's

    std::int32_t success_ = kNone, failure_ = kNone;  // scores of the best ends found
    std::optional<EndFound> best_, bestSuccess_;
    std::int32_t lostGoal_ = kNone, lostOther_ = kNone;  // bounds of positions the limits kept out
    SolveStop stop_ = SolveStop::None;
    std::int32_t rootKey_ = kNone;

    std::vector<std::uint64_t> here_, child_, place_;
    std::mutex outlookMutex_;
    std::vector<std::uint64_t> hardBits_;  // the items the map weighs as the hardest
    int weighed_ = 0;                      // times the hardest bottles were weighed, or could not be
    bool lateTried_ = false;               // the places were mapped, or tried, once the search ran long
    int passes_ = 0;                       // quick passes made
};

const PlaceOutlook& Search::outlookOf(const Position& p) {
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

SLIDORA_COUNTS_BITS Search::Bound Search::boundOf(const Position& p, std::int32_t tiles, const std::uint64_t** aheadOut, std::optional<std::uint32_t> place) {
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
SLIDORA_COUNTS_BITS std::int32_t Search::bestTaking(const Position& p, const std::uint64_t* ahead, const std::int32_t* via, const std::uint16_t* order,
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

// Whether a stored rival outdoes the position. Whatever moves follow, they take the same path
// from both: the rival ends with 200 more per prize it holds beyond the position's, and the
// position gains over it at most the prizes in its reach the rival has taken. The latest few
// rivals are looked at one by one: a table of rivals by their prizes left found hardly any more
// (a few in a thousand) for half the memory of a stored position. Leaves the position's keys
// for rival().
void Search::sharedPartsOf(const Position& p, std::uint64_t* key) const {
    const int placeWords = layout_.placeWords();
    layout_.packPlace(p, key);
    const std::vector<std::uint64_t>& moving = layout_.movingBits();
    for (int i = 0; i < layout_.itemWords(); ++i) key[placeWords + i] = p.taken[i] & moving[i];
}

// After the shared parts: the prizes left; what the position holds.
std::int32_t Search::prizesLeftOf(const Position& p, std::int32_t tiles, const std::uint64_t* ahead, std::uint64_t* key) const {
    const int itemWords = layout_.itemWords(), leftAt = layout_.placeWords() + itemWords;
    const std::vector<std::uint64_t>& moving = layout_.movingBits();
    const std::vector<std::uint64_t>& bottles = layout_.bottleBits();
    for (int i = 0; i < itemWords; ++i) key[leftAt + i] = ahead[i] & ~p.taken[i] & bottles[i] & ~moving[i];
    return kBottleWorth * layout_.bottlesOf(p) - tiles;
}

// latestBatchOnly: only rivals the current batch added, for a position already weighed against
// the others.
SLIDORA_COUNTS_BITS bool Search::outdone(const Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held,
                                         bool latestBatchOnly) const {
    const int itemWords = layout_.itemWords(), leftAt = layout_.placeWords() + itemWords;
    const auto at = s.rivalPlaces.find(key, h);
    if (!at || s.rivalMost[*at] < held) return false;
    int most = kRivalsLooked;
    if (latestBatchOnly) most = s.rivalBatch[*at] == batchNumber_ ? std::min<int>(most, static_cast<int>(s.rivalsInBatch[*at])) : 0;
    return s.rivalLists.anyOfLatest(*at, most, [&](std::int32_t rivalHeld, const std::uint64_t* left) {
        if (rivalHeld < held) return false;
        int onlyHere = 0;
        for (int i = 0; i < itemWords; ++i) onlyHere += std::popcount(key[leftAt + i] & ~left[i]);
        return rivalHeld - held >= kBottleWorth * onlyHere;
    });
}

// Keeps a stored position as a rival of later ones.
void Search::rival(Shard& s, const std::uint64_t* key, std::uint64_t h, std::int32_t held) {
    const PackedSet::Spot spot = s.rivalPlaces.locate(key, h);  // the key's first words
    std::uint32_t at = 0;
    if (spot.index) {
        at = *spot.index;
    } else {
        at = s.rivalPlaces.insertAt(spot, key);
        s.rivalLists.add();
        s.rivalMost.push_back(held);
        s.rivalBatch.push_back(batchNumber_);
        s.rivalsInBatch.push_back(0);
    }
    s.rivalMost[at] = std::max(s.rivalMost[at], held);
    if (s.rivalBatch[at] != batchNumber_) {
        s.rivalBatch[at] = batchNumber_;
        s.rivalsInBatch[at] = 0;
    }
    ++s.rivalsInBatch[at];
    s.rivalLists.append(at, held, key + layout_.placeWords() + layout_.itemWords());
}

void Search::lose(const Bound& b) {
    if (b.key == kNone) return;
    (b.goal ? lostGoal_ : lostOther_) = std::max(b.goal ? lostGoal_ : lostOther_, b.key);
}

std::string Search::movesTo(std::uint32_t index) const {
    std::string moves;
    for (std::uint32_t at = index; at != rootIndex_ && moves.size() <= stored_; at = shardOf(at).parent[localOf(at)])
        moves += kLetters[shardOf(at).how[localOf(at)]];
    std::reverse(moves.begin(), moves.end());
    return moves;
}

void Search::record(const MoveOutcome& end, std::uint32_t from, int d) {
    record(end, [&] { return movesTo(from) + kLetters[d]; });
}

template <typename Moves>
void Search::record(const MoveOutcome& end, Moves moves) {
    const bool success = end.result == PlayResult::Success;
    const bool beatsBest = !best_ || end.score > best_->score ||
                           (end.score == best_->score && success && best_->result == PlayResult::Failure);
    const bool beatsSuccess = success && (!bestSuccess_ || end.score > bestSuccess_->score);
    if (!beatsBest && !beatsSuccess) {
        if (!success) failure_ = std::max(failure_, end.score);
        return;
    }
    EndFound found{end.result, end.score, end.shownTiles, end.shownBottles, moves()};
    if (success) {
        success_ = std::max(success_, end.score);
    } else {
        failure_ = std::max(failure_, end.score);
    }
    if (beatsSuccess) bestSuccess_ = found;
    if (beatsBest) best_ = std::move(found);
}

// A move's next position into its shard, unless it is known for as few tiles, cannot beat the
// best end found or is outdone by a rival; what goes into the queue is left in its slot.
// checkLimits: one slot at a time, in the batch's order, each weighed against the limits.
void Search::settle(Shard& s, std::size_t k, bool checkLimits) {
    Slot& slot = slots_[k];
    const Taken& t = batch_[k / 4];
    const std::uint64_t* words = &slotData_[k * slotWords_];
    const PackedSet::Spot spot = s.positions.locate(words, slot.hash);
    const auto known = spot.index;
    if (known && s.tiles[*known] <= slot.tiles) return;
    Bound b = slot.bound;
    const std::uint64_t* key = words + layout_.words();
    if (!useful(b) || (slot.rivals && outdone(s, key, slot.rivalHash, slot.held, true))) return;
    if (!known && checkLimits && (stored_ >= maxStates_ || s.positions.size() >= kMostInShard || !roomForOne(s))) {
        // Not stored: its bound goes into the bound of what was left unsearched.
        b.key = std::min(b.key, t.key);
        if (useful(b)) {
            lose(b);
            if (stop_ == SolveStop::None)
                stop_ = stored_ >= maxStates_ || s.positions.size() >= kMostInShard ? SolveStop::StateBound : SolveStop::MemoryBound;
        }
        return;
    }
    b.key = std::min(b.key, t.key);  // a position promises no more than the one it came from
    std::uint32_t local;
    if (known) {
        local = *known;
        s.tiles[local] = slot.tiles;
        s.parent[local] = t.index;
        s.how[local] = slot.d;
    } else {
        local = s.positions.insertAt(spot, words);
        s.tiles.push_back(slot.tiles);
        s.parent.push_back(t.index);
        s.how.push_back(slot.d);
        if (checkLimits) ++stored_;
    }
    if (slot.rivals) rival(s, key, slot.rivalHash, slot.held);
    slot.queued = true;
    slot.index = indexIn(local, s.number);
    slot.queuedBound = b;
}

// Plays every move from a taken position into its four slots, reading the stores as the batch
// found them and writing nothing shared, so any number of threads may do this at once.
SLIDORA_COUNTS_BITS void Search::expand(Worker& w, const Taken& t, Slot* slots, std::uint64_t* words) {
    w.here.resize(static_cast<std::size_t>(layout_.words()));
    shardOf(t.index).positions.copyKey(localOf(t.index), w.here.data());
    const Position here = layout_.unpack(w.here.data());
    Position& next = w.next;
    // Moves the map knows are played from it; the rules play the rest (ends among them).
    const std::optional<std::uint32_t> place = map_ ? map_->placeOf(here) : std::nullopt;
    bool stood = false;
    for (int d = 0; d < 4; ++d) {
        Slot& slot = slots[d];
        std::uint64_t* key = words + static_cast<std::size_t>(d) * slotWords_;
        slot = Slot{};
        slot.d = static_cast<std::uint8_t>(d);
        std::int32_t paid = 0;
        std::optional<std::uint32_t> to;
        bool played = false;
        if (place) {
            const PlaceMap::Step step = map_->step(*place, d);
            if (step.kind == PlaceMap::Step::Stays) continue;
            if (step.kind == PlaceMap::Step::Known) {
                map_->standAt(step.to, next);
                next.taken = here.taken;
                bool takes = false;
                for (int i = 0; i < layout_.itemWords(); ++i) {
                    takes = takes || (step.passed[i] & ~here.taken[i]) != 0;
                    next.taken[i] |= step.passed[i];
                }
                if (step.to == *place && !takes) continue;
                paid = step.tiles;
                to = step.to;
                played = true;
            }
        }
        if (!played) {
            if (!stood) w.stepper.stand(here, t.tiles);
            stood = true;
            const MoveOutcome outcome = w.stepper.move(d, next, paid);
            if (outcome.result != PlayResult::Playing) {
                slot.kind = Slot::End;
                slot.end = outcome;
                continue;
            }
            if (next.hero == here.hero && next.snowmen == here.snowmen && next.taken == here.taken) continue;
        }
        slot.tiles = t.tiles + paid;
        layout_.pack(next, key);
        std::uint64_t* rivalKey = key + layout_.words();
        sharedPartsOf(next, rivalKey);
        slot.rivalHash = rivalHasher_.hashOf(rivalKey);
        slot.shard = static_cast<std::uint8_t>(slot.rivalHash >> (64 - kShardBits));
        const Shard& s = *shards_[slot.shard];
        slot.hash = s.positions.hashOf(key);
        if (const auto known = s.positions.find(key, slot.hash); known && s.tiles[*known] <= slot.tiles) continue;
        const std::uint64_t* ahead = nullptr;
        slot.bound = boundOf(next, slot.tiles, &ahead, to);
        if (!useful(slot.bound)) continue;
        if (ahead) {
            slot.held = prizesLeftOf(next, slot.tiles, ahead, rivalKey);
            slot.rivals = true;
            if (outdone(s, rivalKey, slot.rivalHash, slot.held, false)) continue;
        }
        slot.kind = Slot::Next;
    }
}

// Takes up to most positions worth searching from the queue; false when the search is over.
bool Search::takeBatch(std::size_t most) {
    batch_.clear();
    while (batch_.size() < most && !queue_.empty()) {
        if (queue_.topPriority() <= success_) break;  // nothing left could beat the best success
        const std::int32_t key = queue_.topPriority();
        const std::uint64_t entry = queue_.pop();
        const auto index = static_cast<std::uint32_t>(entry & 0x7fffffffu);
        const auto tiles = static_cast<std::int32_t>(entry >> 32);
        const bool goal = (entry & kGoalFlag) != 0;
        if (tiles != tilesOf(index)) continue;  // a better way here was found after this entry
        if (!useful({key, goal})) continue;
        if (++searched_ % kStopCheckEvery == 0) {
            const bool late = options_.deadline && std::chrono::steady_clock::now() >= *options_.deadline;
            if (options_.stop.stop_requested() || late) {
                lose({key, goal});
                for (const Taken& t : batch_) lose({t.key, t.goal});
                batch_.clear();
                stop_ = late && !options_.stop.stop_requested() ? SolveStop::TimeBound : SolveStop::Cancelled;
                return false;
            }
            if (searched_ % kProgressEvery == 0) tellProgress();
        }
        if (localOf(index) < shardOf(index).mappedFrom) {
            // Bounded before the map came: bounded again now, and back in the queue if that
            // promises less.
            shardOf(index).positions.copyKey(localOf(index), here_.data());
            Bound b = boundOf(layout_.unpack(here_.data()), tiles);
            b.key = std::min(b.key, key);
            if (!useful(b)) continue;
            if (b.key < key) {
                queue_.push(b.key, (entry & ~std::uint64_t{kGoalFlag}) | (b.goal ? kGoalFlag : 0));
                continue;
            }
        }
        if (!map_ && !lateTried_ && stored_ >= tuning_.lateMapAfter) mapLate();
        if (weighed_ < 2 && stored_ >= (weighed_ == 0 ? tuning_.weighAfter : tuning_.weighAgainAfter)) weighHardest();
        if (passes_ == 0 && stored_ >= tuning_.firstPassAfter) {
            passes_ = 1;
            firstPass(layout_.read(layout_.root()), kFirstPassWidth, kFirstPassMoves);
        }
        if (passes_ == 1 && stored_ >= tuning_.widePassAfter) {
            passes_ = 2;
            firstPass(layout_.read(layout_.root()), kWidePassWidth, kWidePassMoves);
        }
        batch_.push_back({index, tiles, key, goal});
    }
    return !batch_.empty();
}

// The batch's moves, on every thread when it is large enough to be worth waking them for.
void Search::playBatch() {
    const std::size_t n = batch_.size();
    if (slots_.size() < 4 * n) {
        slots_.resize(4 * n);
        slotData_.resize(4 * n * slotWords_);
        batchBytes_ = slots_.capacity() * sizeof(Slot) + slotData_.capacity() * sizeof(std::uint64_t) + batch_.capacity() * sizeof(Taken);
    }
    std::atomic<std::size_t> nextTaken{0};
    const auto work = [&](int worker) {
        Worker& w = *workers_[static_cast<std::size_t>(worker)];
        for (std::size_t k; (k = nextTaken.fetch_add(kTakenPerGrab)) < n;)
            for (std::size_t i = k; i < std::min(n, k + kTakenPerGrab); ++i) {
                try {
                    expand(w, batch_[i], &slots_[4 * i], &slotData_[4 * i * slotWords_]);
                } catch (const std::bad_alloc&) {
                    batch_[i].failed = true;
                }
            }
    };
    runOnTeam(work, n);
}

// Runs a job on every thread, or on the caller's alone for a few items or without the map:
// without it, bounds come from outlooks found as the search goes, kept in one place.
void Search::runOnTeam(const std::function<void(int)>& work, std::size_t items) {
    if (threads_ > 1 && map_ && items >= tuning_.batchForTeam) {
        if (!team_) {
            try {
                while (static_cast<int>(workers_.size()) < threads_) workers_.push_back(std::make_unique<Worker>(layout_));
                team_.emplace(threads_ - 1);
            } catch (const std::system_error&) {
                threads_ = 1;  // the system gives no more threads: the search goes on alone
            }
        }
        if (team_) {
            team_->run(work);
            return;
        }
    }
    work(0);
}

// What a batch stopped by the system refusing memory leads to is no more than the bounds of
// its positions; the stores keep what they took.
void Search::loseBatch() {
    for (const Taken& t : batch_) lose({t.key, t.goal});
    stop_ = SolveStop::OutOfMemory;
}

// The batch's ends, then its next positions into the shards, then into the queue, each in the
// order the batch was taken.
void Search::settleBatch() {
    ++batchNumber_;
    for (const Taken& t : batch_)
        if (t.failed) return loseBatch();
    std::array<std::size_t, kShards> counts{};
    std::size_t total = 0;
    try {
        // Ends first: every shard then weighs its positions against the same best end.
        for (std::size_t k = 0; k < slots_.size() && k < 4 * batch_.size(); ++k)
            if (slots_[k].kind == Slot::End) record(slots_[k].end, batch_[k / 4].index, static_cast<int>(k % 4));
        for (auto& s : shards_) s->batchSlots.clear();
        for (std::size_t k = 0; k < 4 * batch_.size(); ++k)
            if (Slot& slot = slots_[k]; slot.kind == Slot::Next) {
                slot.queued = false;
                shards_[slot.shard]->batchSlots.push_back(k);
                ++counts[slot.shard];
                ++total;
            }
    } catch (const std::bad_alloc&) {
        return loseBatch();
    }
    if (batchFits(counts, total)) {
        std::atomic<int> nextShard{0};
        runOnTeam(
            [&](int) {
                for (int k; (k = nextShard.fetch_add(1)) < kShards;) settleShard(*shards_[static_cast<std::size_t>(k)]);
            },
            total);
        bool refused = false;
        stored_ = 0;
        for (auto& s : shards_) {
            refused = refused || s->refused;
            s->refused = false;
            stored_ += s->positions.size();
        }
        if (refused) return loseBatch();
    } else {
        // Near a limit: what fits is stored, as the batch was taken, and what does not is lost.
        try {
            for (std::size_t k = 0; k < 4 * batch_.size(); ++k)
                if (const Slot& slot = slots_[k]; slot.kind == Slot::Next) settle(*shards_[slot.shard], k, true);
        } catch (const std::bad_alloc&) {
            stored_ = 0;
            for (auto& s : shards_) stored_ += s->positions.size();
            return loseBatch();
        }
    }
    const std::size_t others = bytes() - queue_.bytes();
    for (std::size_t k = 0; k < 4 * batch_.size(); ++k) {
        const Slot& slot = slots_[k];
        if (slot.kind != Slot::Next || !slot.queued) continue;
        if (others + queue_.bytes() + queue_.bytesToGrow() > maxBytes_) {
            lose(slot.queuedBound);
            if (stop_ == SolveStop::None) stop_ = SolveStop::MemoryBound;
            continue;
        }
        try {
            queue_.push(slot.queuedBound.key,
                        std::uint64_t(static_cast<std::uint32_t>(slot.tiles)) << 32 | slot.index | (slot.queuedBound.goal ? kGoalFlag : 0));
        } catch (const std::bad_alloc&) {
            lose(slot.queuedBound);
            stop_ = SolveStop::OutOfMemory;
        }
    }
}

// Whether every next position of the batch fits in the limits, however many turn out new.
bool Search::batchFits(const std::array<std::size_t, kShards>& counts, std::size_t total) const {
    if (stored_ + total > maxStates_) return false;
    std::size_t grow = places_.bytesToGrow() + queue_.bytesToGrow() + kSpareBytes;
    for (int k = 0; k < kShards; ++k) {
        const Shard& s = *shards_[static_cast<std::size_t>(k)];
        if (s.positions.size() + counts[static_cast<std::size_t>(k)] > kMostInShard) return false;
        grow += s.bytesToGrowBy(counts[static_cast<std::size_t>(k)]);
    }
    return bytes() + grow <= maxBytes_;
}

// One shard's part of the batch, on whichever thread takes it.
void Search::settleShard(Shard& s) {
    const std::vector<std::size_t>& mine = s.batchSlots;
    try {
        for (std::size_t j = 0; j < mine.size(); ++j) {
            // The table is read at random: where the positions a few ahead belong is fetched meanwhile.
            if (j + kFetchAhead < mine.size()) s.positions.prefetch(slots_[mine[j + kFetchAhead]].hash);
            settle(s, mine[j], false);
        }
    } catch (const std::bad_alloc&) {
        s.refused = true;
    }
}

void Search::mapPlaces(std::uint32_t most, std::size_t share) {
    try {
        map_.emplace(layout_, most, share, options_.stop);
        if (!map_->complete()) map_.reset();
    } catch (const std::bad_alloc&) {
        map_.reset();  // the search does without: its bounds hold, only looser
    }
}

// A search without a map that runs long maps its places after all, in up to half the memory,
// and weighs the hardest bottles again on the map.
void Search::mapLate() {
    lateTried_ = true;
    const std::size_t room = maxBytes_ > bytes() + kWeighSpare ? maxBytes_ - bytes() - kWeighSpare : 0;
    mapPlaces(kMostLatePlaces, std::min<std::size_t>(maxBytes_ / 2, room));
    if (!map_) return;
    for (auto& s : shards_) s->mappedFrom = s->positions.size();
    weighed_ = 0;
}

void Search::weighHardest() {
    std::size_t figures = kHardestFigures[weighed_++];
    if (!map_) return;
    // However many places: on a large map, fewer bottles than this hardly tighten the bound.
    if (weighed_ == 1) figures = std::max(figures, std::size_t{map_->placeCount()} << kFewestHardest);
    try {
        // The map's share of the memory, and no more than is left.
        const std::size_t room = maxBytes_ > bytes() + kWeighSpare ? maxBytes_ - bytes() - kWeighSpare : 0;
        // Played on every thread; a refusal of memory on any of them comes back here.
        const PlaceMap::ForEach forEach = [&](std::size_t count, const std::function<void(std::size_t, int)>& job) {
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
                count);
            if (refused) throw std::bad_alloc();
        };
        if (!map_->weighHardest(figures, std::min<std::size_t>(maxBytes_ / 4, map_->bytes() + room), options_.stop, threads_, forEach))
            return;
    } catch (const std::bad_alloc&) {
        return;  // the bounds hold without it
    }
    hardBits_.assign(layout_.itemWords(), 0);
    for (int k = 0; k < map_->hardCount(); ++k) hardBits_[map_->hardItem(k) / 64] |= std::uint64_t{1} << (map_->hardItem(k) % 64);
}

// A quick look ahead for a good end before the search proper: of each number of moves, the few
// positions that hold most (and could still beat the best end found), moved on together. What it finds only lets the
// search set aside sooner what cannot beat it; the proof is the search's.
void Search::firstPass(const Position& start, std::size_t width, std::uint64_t most) {
    struct Line {
        std::int32_t key = 0, tiles = 0;
        Position at;
        std::uint32_t from = 0;  // the step it came by, once it is kept
        char letter = 0;         //   and the move it adds to that step's
    };
    // The moves of the lines kept, each a step on from an earlier one (step 0: none yet), so a
    // line's moves are spelled out only for an end worth recording.
    struct Step {
        std::uint32_t from = 0;
        char letter = 0;
    };
    std::vector<Step> steps = {{0, 0}};
    const auto spell = [&](std::uint32_t step, char last) {
        std::string out(1, last);
        for (; step != 0; step = steps[step].from) out += steps[step].letter;
        std::reverse(out.begin(), out.end());
        return out;
    };
    // One move from a line: played, weighed and packed by any thread, chosen from in order afterwards.
    struct Move {
        MoveOutcome outcome;
        Bound bound;
        std::int32_t tiles = 0, held = 0;
        std::uint64_t hash = 0;
        Position at;
        std::vector<std::uint64_t> key;
    };
    std::vector<Line> lines = {{0, 0, start, 0, 0}}, next;
    std::vector<Move> moves;
    std::vector<std::uint32_t> chosen;  // moves worth going on from, by their number
    std::uint64_t moved = 0;
    const int words = layout_.words();
    while (!lines.empty() && moved < most) {
        if (options_.stop.stop_requested()) return;
        moves.resize(4 * lines.size());
        std::atomic<std::size_t> nextLine{0};
        std::atomic<bool> refused{false};
        const auto work = [&](int worker) {
            Worker& w = *workers_[static_cast<std::size_t>(worker)];
            for (std::size_t k; (k = nextLine.fetch_add(1)) < lines.size();) try {
                const Line& line = lines[k];
                w.stepper.stand(line.at, line.tiles);
                for (int d = 0; d < 4; ++d) {
                    Move& m = moves[4 * k + static_cast<std::size_t>(d)];
                    std::int32_t paid = 0;
                    m.outcome = w.stepper.move(d, m.at, paid);
                    m.tiles = line.tiles + paid;
                    m.bound = m.outcome.result == PlayResult::Playing ? boundOf(m.at, m.tiles) : Bound{};
                    if (!useful(m.bound)) continue;
                    // Ranked by what it holds: bottles taken, less the tiles paid for them.
                    m.held = kBottleWorth * layout_.bottlesOf(m.at) - m.tiles;
                    m.key.resize(static_cast<std::size_t>(words));
                    layout_.pack(m.at, m.key.data());
                    m.hash = shards_[0]->positions.hashOf(m.key.data());
                }
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        };
        runOnTeam(work, lines.size());
        if (refused) throw std::bad_alloc();
        chosen.clear();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& line = lines[k];
            for (int d = 0; d < 4; ++d) {
                ++moved;
                const Move& m = moves[4 * k + static_cast<std::size_t>(d)];
                if (m.outcome.result != PlayResult::Playing) {
                    record(m.outcome, [&] { return spell(line.from, kLetters[d]); });
                    continue;
                }
                // The best end may have risen since the move was weighed.
                if (useful(m.bound)) chosen.push_back(static_cast<std::uint32_t>(4 * k + static_cast<std::size_t>(d)));
            }
        }
        // One line to each position, the one with fewest tiles (the first among equals); then the
        // few that hold most, the first among equals. Hashes first: keys are compared only when
        // two hashes agree.
        const auto samePlace = [&](std::uint32_t a, std::uint32_t b) {
            return moves[a].hash == moves[b].hash && moves[a].key == moves[b].key;
        };
        std::sort(chosen.begin(), chosen.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Move &x = moves[a], &y = moves[b];
            if (x.hash != y.hash) return x.hash < y.hash;
            if (x.key != y.key) return x.key < y.key;
            return x.tiles != y.tiles ? x.tiles < y.tiles : a < b;
        });
        chosen.erase(std::unique(chosen.begin(), chosen.end(), samePlace), chosen.end());
        const auto better = [&](std::uint32_t a, std::uint32_t b) { return moves[a].held != moves[b].held ? moves[a].held > moves[b].held : a < b; };
        if (chosen.size() > width) {
            std::nth_element(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(width), chosen.end(), better);
            chosen.resize(width);
        }
        std::sort(chosen.begin(), chosen.end(), better);
        next.clear();
        for (std::uint32_t c : chosen) {
            Move& m = moves[c];
            steps.push_back({lines[c / 4].from, kLetters[c % 4]});
            next.push_back({m.held, m.tiles, std::move(m.at), static_cast<std::uint32_t>(steps.size() - 1), 0});
        }
        lines.swap(next);
    }
}


std::int32_t Search::upperBoundNow() {
    std::int32_t most = std::max({best_ ? best_->score : kNone, lostGoal_, lostOther_});
    if (!queue_.empty()) most = std::max(most, queue_.topPriority());
    return most;
}

void Search::tellProgress() {
    if (!options_.progress) return;
    SolveProgress p;
    p.states = stored_;
    p.bytes = bytes();
    if (best_) p.best = best_->score;
    if (const std::int32_t most = upperBoundNow(); most != kNone) p.upperBound = most;
    options_.progress(p);
}

SolveReport Search::run() {
    const GameState& root = layout_.root();
    SolveReport out;
    if (root.GoalReached == 1 || root.Crushed == 1) {
        report(out);
        return out;
    }
    try {
        const Position start = layout_.read(root);
        const Bound b = boundOf(start, 0);
        rootKey_ = b.key;
        layout_.pack(start, child_.data());
        sharedPartsOf(start, rivalKey_.data());
        Shard& s = *shards_[rivalHasher_.hashOf(rivalKey_.data()) >> (64 - kShardBits)];
        s.positions.insert(child_.data());
        s.tiles.push_back(0);
        s.parent.push_back(0);
        s.how.push_back(0);
        rootIndex_ = indexIn(0, s.number);
        stored_ = 1;
        if (b.key != kNone) {
            queue_ = BucketQueue(b.key);
            queue_.push(b.key, rootIndex_ | (b.goal ? kGoalFlag : 0));
        }
        // Positions are taken a batch at a time, the batch growing with the search and never
        // with the threads, so every thread count searches the very same positions.
        while (takeBatch(std::clamp<std::size_t>(stored_ / std::max(1u, tuning_.positionsPerTaken), 1, kMostTaken))) {
            playBatch();
            settleBatch();
            if (stop_ == SolveStop::OutOfMemory) break;
        }
    } catch (const std::bad_alloc&) {
        stop_ = SolveStop::OutOfMemory;
        if (rootKey_ != kNone) lostGoal_ = std::max(lostGoal_, rootKey_);
    }
    report(out);
    return out;
}

void Search::report(SolveReport& out) {
    out.states = stored_;
    out.stop = stop_;
    // What was left unsearched bounds what a complete search could still have found.
    std::int32_t openGoal = lostGoal_, openOther = lostOther_;
    queue_.forEach([&](std::int32_t key, std::uint64_t entry) {
        const bool goal = (entry & kGoalFlag) != 0;
        const auto index = static_cast<std::uint32_t>(entry & 0x7fffffffu);
        if (static_cast<std::int32_t>(entry >> 32) != tilesOf(index) || !useful({key, goal})) return;
        (goal ? openGoal : openOther) = std::max(goal ? openGoal : openOther, key);
    });
    if (openGoal <= success_) openGoal = kNone;
    if (openOther <= std::max(success_, failure_)) openOther = kNone;
    out.provenOptimal = openGoal == kNone && openOther == kNone;
    if (out.provenOptimal) out.stop = SolveStop::None;

    // The moves found are played again, so every figure reported is what the game makes of them.
    HeadlessMove replay;
    const auto settle = [&](const EndFound& end) {
        SolvedEnd solved{end.result, end.score, end.tiles, end.bottles, end.moves};
        GameState& s = replay.state();
        s = layout_.root();
        for (char letter : end.moves) {
            const MoveOutcome o = replay.move(*directionOfLetter(letter));
            if (o.result != PlayResult::Playing) {
                solved = {o.result, o.score, o.shownTiles, o.shownBottles, end.moves};
                break;
            }
        }
        return solved;
    };
    if (best_) out.best = settle(*best_);
    if (bestSuccess_) out.bestSuccess = settle(*bestSuccess_);
    if (out.best && out.bestSuccess && out.bestSuccess->score >= out.best->score) out.best = out.bestSuccess;

    const std::int32_t anyBound = std::max({out.best ? out.best->score : kNone, openGoal, openOther});
    if (anyBound != kNone) out.upperBound = anyBound;
    const std::int32_t successBound = std::max(out.bestSuccess ? out.bestSuccess->score : kNone, openGoal);
    if (successBound != kNone) out.successUpperBound = successBound;
    if (options_.progress) {
        SolveProgress p;
        p.states = out.states;
        p.bytes = bytes();
        if (out.best) p.best = out.best->score;
        p.upperBound = out.upperBound;
        options_.progress(p);
    }
}

}  // namespace

std::uint64_t bytesPerState(const GameState& position) {
    // Its key, tiles, parent and move, two to four hash slots of 8 bytes, a queue entry or two,
    // and its share of the places' outlooks; as a rival, its prizes left, what it holds and its
    // share of its chunk's link.
    const Layout layout(position);
    const auto itemBytes = 8u * static_cast<std::uint64_t>(layout.itemWords());
    return 8u * static_cast<std::uint64_t>(layout.words()) + 4 + 4 + 1 + 32 + 16 + 8 + itemBytes + 4 + 1;
}

SolveReport searchBest(const GameState& position, const SolveOptions& options, const Tuning& tuning) {
    return Search(position, options, tuning).run();
}

}  // namespace slidora::solver
