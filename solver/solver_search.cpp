#include "solver/solver_search.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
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
constexpr std::size_t kFetchAhead = 4;  // taken positions ahead whose next positions are fetched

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
        : layout_(position), outlooks_(position), options_(options), tuning_(tuning), positions_(layout_.words()),
          places_(layout_.placeWords()), placeItems_(static_cast<std::size_t>(layout_.itemWords())), queue_(0),
          rivalPlaces_(layout_.placeWords() + layout_.itemWords()), rivalLists_(layout_.itemWords()) {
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
        std::uint64_t hash = 0;  // of the next position's key
        Bound bound;
        MoveOutcome end;
    };
    // What a searching thread works with alone.
    struct Worker {
        explicit Worker(const Layout& layout) : stepper(layout) {}
        Stepper stepper;
        Position next;
        std::vector<std::uint64_t> here;
    };
    bool takeBatch(std::size_t most);
    void runOnTeam(const std::function<void(int)>& work, std::size_t items);
    void playBatch();
    void expand(Worker& w, const Taken& t, Slot* slots, std::uint64_t* words);
    void settleBatch();
    void offer(const Slot& slot, const std::uint64_t* words, std::int32_t parentKey, std::uint32_t from);
    void lose(const Bound& b);
    std::int32_t rivalKeyOf(const Position& p, std::int32_t tiles, const std::uint64_t* ahead, std::uint64_t* key) const;
    bool outdone(const std::uint64_t* key, std::int32_t held, bool latestBatchOnly) const;
    void rival(const std::uint64_t* key, std::int32_t held);
    std::int32_t bestTaking(const Position& p, const std::uint64_t* ahead, const std::int32_t* via, const std::uint16_t* order,
                            std::int32_t least);
    void record(const MoveOutcome& end, std::uint32_t from, int d);
    template <typename Moves>
    void record(const MoveOutcome& end, Moves moves);
    void firstPass(const Position& start, std::size_t width, std::uint64_t most);
    std::string movesTo(std::uint32_t index) const;
    std::size_t bytes() const {
        return batchBytes_ + (map_ ? map_->bytes() : 0) + positions_.bytes() + tiles_.bytes() + parent_.bytes() + how_.bytes() + places_.bytes() +
               placeItems_.bytes() + placeOutlooks_.bytes() + queue_.bytes() + rivalPlaces_.bytes() + rivalMost_.bytes() +
               rivalLists_.bytes();
    }
    bool roomForOne() const {
        return bytes() + positions_.bytesToGrow() + places_.bytesToGrow() + queue_.bytesToGrow() + rivalPlaces_.bytesToGrow() +
                   rivalLists_.bytesToGrow() + 11 * BlockArray<std::uint64_t>::kBlock * sizeof(std::uint64_t) <=
               maxBytes_;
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

    PackedSet positions_;
    BlockArray<std::int32_t> tiles_;  // fewest tiles to each position found so far
    BlockArray<std::uint32_t> parent_;
    BlockArray<std::uint8_t> how_;    // the move from the parent
    PackedSet places_;
    BlockArray<std::uint64_t> placeItems_;  // per place: the items it may still reach
    BlockArray<PlaceOutlook> placeOutlooks_;
    BucketQueue queue_;
    // Rivals: stored positions that share their place, their kerosene and the items that can
    // stop a push, and so move alike; they differ only in prizes (the other bottles) and tiles.
    // One that holds more, by 200 for each prize only the other can still take, ends every game
    // at least as well, so the other need not be searched.
    PackedSet rivalPlaces_;                  // those shared parts
    BlockArray<std::int32_t> rivalMost_;     // per rival place: the most any rival there holds
    // Per rival place, its rivals side by side, so a look at the latest reads memory in order:
    // per rival, what it holds (200 per bottle taken, less tiles) and the prizes still within
    // its reach.
    ChainedLists rivalLists_;
    // Per rival place: the last batch that added rivals there, and how many it added.
    BlockArray<std::uint32_t> rivalBatch_, rivalsInBatch_;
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
    std::uint32_t mappedFrom_ = 0;         // positions stored before a late map; their bounds are older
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
std::int32_t Search::rivalKeyOf(const Position& p, std::int32_t tiles, const std::uint64_t* ahead, std::uint64_t* key) const {
    const int placeWords = layout_.placeWords(), itemWords = layout_.itemWords(), leftAt = placeWords + itemWords;
    layout_.packPlace(p, key);
    const std::vector<std::uint64_t>& moving = layout_.movingBits();
    const std::vector<std::uint64_t>& bottles = layout_.bottleBits();
    for (int i = 0; i < itemWords; ++i) {
        key[placeWords + i] = p.taken[i] & moving[i];
        key[leftAt + i] = ahead[i] & ~p.taken[i] & bottles[i] & ~moving[i];
    }
    return kBottleWorth * layout_.bottlesOf(p) - tiles;
}

// latestBatchOnly: only rivals the current batch added, for a position already weighed against
// the others.
SLIDORA_COUNTS_BITS bool Search::outdone(const std::uint64_t* key, std::int32_t held, bool latestBatchOnly) const {
    const int itemWords = layout_.itemWords(), leftAt = layout_.placeWords() + itemWords;
    const auto at = rivalPlaces_.find(key);
    if (!at || rivalMost_[*at] < held) return false;
    int most = kRivalsLooked;
    if (latestBatchOnly) most = rivalBatch_[*at] == batchNumber_ ? std::min<int>(most, static_cast<int>(rivalsInBatch_[*at])) : 0;
    return rivalLists_.anyOfLatest(*at, most, [&](std::int32_t rivalHeld, const std::uint64_t* left) {
        if (rivalHeld < held) return false;
        int onlyHere = 0;
        for (int i = 0; i < itemWords; ++i) onlyHere += std::popcount(key[leftAt + i] & ~left[i]);
        return rivalHeld - held >= kBottleWorth * onlyHere;
    });
}

// Keeps a stored position as a rival of later ones.
void Search::rival(const std::uint64_t* key, std::int32_t held) {
    const auto [at, added] = rivalPlaces_.insert(key);  // the key's first words
    if (added) {
        rivalLists_.add();
        rivalMost_.push_back(held);
        rivalBatch_.push_back(batchNumber_);
        rivalsInBatch_.push_back(0);
    }
    rivalMost_[at] = std::max(rivalMost_[at], held);
    if (rivalBatch_[at] != batchNumber_) {
        rivalBatch_[at] = batchNumber_;
        rivalsInBatch_[at] = 0;
    }
    ++rivalsInBatch_[at];
    rivalLists_.append(at, held, key + layout_.placeWords() + layout_.itemWords());
}

void Search::lose(const Bound& b) {
    if (b.key == kNone) return;
    (b.goal ? lostGoal_ : lostOther_) = std::max(b.goal ? lostGoal_ : lostOther_, b.key);
}

std::string Search::movesTo(std::uint32_t index) const {
    std::string moves;
    for (std::uint32_t at = index; at != 0 && moves.size() <= positions_.size(); at = parent_[at])
        moves += kLetters[how_[at]];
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

// A move's next position into the stores, unless it is known for as few tiles, cannot beat the
// best end found or is outdone by a rival.
void Search::offer(const Slot& slot, const std::uint64_t* words, std::int32_t parentKey, std::uint32_t from) {
    const PackedSet::Spot spot = positions_.locate(words, slot.hash);
    const auto known = spot.index;
    if (known && tiles_[*known] <= slot.tiles) return;
    Bound b = slot.bound;
    const std::uint64_t* key = words + layout_.words();
    if (!useful(b) || (slot.rivals && outdone(key, slot.held, true))) return;
    if (!known && (positions_.size() >= maxStates_ || !roomForOne())) {
        // Not stored: its bound goes into the bound of what was left unsearched.
        b.key = std::min(b.key, parentKey);
        if (useful(b)) {
            lose(b);
            if (stop_ == SolveStop::None) stop_ = positions_.size() >= maxStates_ ? SolveStop::StateBound : SolveStop::MemoryBound;
        }
        return;
    }
    b.key = std::min(b.key, parentKey);  // a position promises no more than the one it came from
    std::uint32_t index;
    if (known) {
        index = *known;
        tiles_[index] = slot.tiles;
        parent_[index] = from;
        how_[index] = slot.d;
    } else {
        index = positions_.insertAt(spot, words);
        tiles_.push_back(slot.tiles);
        parent_.push_back(from);
        how_.push_back(slot.d);
    }
    if (slot.rivals) rival(key, slot.held);
    queue_.push(b.key, std::uint64_t(static_cast<std::uint32_t>(slot.tiles)) << 32 | index | (b.goal ? kGoalFlag : 0));
}

// Plays every move from a taken position into its four slots, reading the stores as the batch
// found them and writing nothing shared, so any number of threads may do this at once.
SLIDORA_COUNTS_BITS void Search::expand(Worker& w, const Taken& t, Slot* slots, std::uint64_t* words) {
    w.here.resize(static_cast<std::size_t>(layout_.words()));
    positions_.copyKey(t.index, w.here.data());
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
        slot.hash = positions_.hashOf(key);
        if (const auto known = positions_.find(key, slot.hash); known && tiles_[*known] <= slot.tiles) continue;
        const std::uint64_t* ahead = nullptr;
        slot.bound = boundOf(next, slot.tiles, &ahead, to);
        if (!useful(slot.bound)) continue;
        if (ahead) {
            std::uint64_t* rivalKey = key + layout_.words();
            slot.held = rivalKeyOf(next, slot.tiles, ahead, rivalKey);
            slot.rivals = true;
            if (outdone(rivalKey, slot.held, false)) continue;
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
        if (tiles != tiles_[index]) continue;  // a better way here was found after this entry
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
        if (index < mappedFrom_) {
            // Bounded before the map came: bounded again now, and back in the queue if that
            // promises less.
            positions_.copyKey(index, here_.data());
            Bound b = boundOf(layout_.unpack(here_.data()), tiles);
            b.key = std::min(b.key, key);
            if (!useful(b)) continue;
            if (b.key < key) {
                queue_.push(b.key, (entry & ~std::uint64_t{kGoalFlag}) | (b.goal ? kGoalFlag : 0));
                continue;
            }
        }
        if (!map_ && !lateTried_ && positions_.size() >= tuning_.lateMapAfter) mapLate();
        if (weighed_ < 2 && positions_.size() >= (weighed_ == 0 ? tuning_.weighAfter : tuning_.weighAgainAfter)) weighHardest();
        if (passes_ == 0 && positions_.size() >= tuning_.firstPassAfter) {
            passes_ = 1;
            firstPass(layout_.read(layout_.root()), kFirstPassWidth, kFirstPassMoves);
        }
        if (passes_ == 1 && positions_.size() >= tuning_.widePassAfter) {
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

// The batch's ends and next positions into the stores, in the order the batch was taken.
void Search::settleBatch() {
    ++batchNumber_;
    for (std::size_t i = 0; i < batch_.size(); ++i) {
        // The table is read at random: where the positions a few ahead belong is fetched meanwhile.
        if (i + kFetchAhead < batch_.size())
            for (int d = 0; d < 4; ++d)
                if (const Slot& ahead = slots_[4 * (i + kFetchAhead) + static_cast<std::size_t>(d)]; ahead.kind == Slot::Next)
                    positions_.prefetch(ahead.hash);
        const Taken& t = batch_[i];
        if (t.failed) {
            lose({t.key, t.goal});
            stop_ = SolveStop::OutOfMemory;
            continue;
        }
        if (stop_ == SolveStop::OutOfMemory) {
            lose({t.key, t.goal});
            continue;
        }
        try {
            for (int d = 0; d < 4; ++d) {
                const Slot& slot = slots_[4 * i + static_cast<std::size_t>(d)];
                if (slot.kind == Slot::End) record(slot.end, t.index, d);
                if (slot.kind == Slot::Next) offer(slot, &slotData_[(4 * i + static_cast<std::size_t>(d)) * slotWords_], t.key, t.index);
            }
        } catch (const std::bad_alloc&) {
            // What this position leads to is no more than its bound; the rest stays as it was.
            lose({t.key, t.goal});
            stop_ = SolveStop::OutOfMemory;
        }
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
    mappedFrom_ = positions_.size();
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
    // One move from a line: played by any thread, weighed in order afterwards.
    struct Move {
        MoveOutcome outcome;
        Bound bound;
        std::int32_t tiles = 0;
        Position at;
        std::vector<std::uint64_t> key;
    };
    std::vector<Line> lines = {{0, 0, start, 0, 0}}, next;
    std::vector<Move> moves;
    std::vector<std::pair<std::vector<std::uint64_t>, std::size_t>> seen;  // packed position, line
    std::uint64_t moved = 0;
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
                    m.key.resize(static_cast<std::size_t>(layout_.words()));
                    layout_.pack(m.at, m.key.data());
                }
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        };
        runOnTeam(work, lines.size());
        if (refused) throw std::bad_alloc();
        next.clear();
        seen.clear();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& line = lines[k];
            for (int d = 0; d < 4; ++d) {
                ++moved;
                Move& m = moves[4 * k + static_cast<std::size_t>(d)];
                if (m.outcome.result != PlayResult::Playing) {
                    record(m.outcome, [&] { return spell(line.from, kLetters[d]); });
                    continue;
                }
                // The best end may have risen since the move was weighed.
                if (!useful(m.bound)) continue;
                // Ranked by what it holds: bottles taken, less the tiles paid for them.
                const std::int32_t held = kBottleWorth * layout_.bottlesOf(m.at) - m.tiles;
                next.push_back({held, m.tiles, std::move(m.at), line.from, kLetters[d]});
                seen.push_back({std::move(m.key), next.size() - 1});
            }
        }
        // One line to each position, the one with fewest tiles; then the most promising few.
        std::sort(seen.begin(), seen.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : next[a.second].tiles < next[b.second].tiles;
        });
        lines.clear();
        for (std::size_t k = 0; k < seen.size(); ++k)
            if (k == 0 || seen[k].first != seen[k - 1].first) lines.push_back(std::move(next[seen[k].second]));
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.key > b.key; });
        if (lines.size() > width) lines.resize(width);
        for (Line& line : lines) {
            steps.push_back({line.from, line.letter});
            line.from = static_cast<std::uint32_t>(steps.size() - 1);
        }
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
    p.states = positions_.size();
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
        positions_.insert(child_.data());
        tiles_.push_back(0);
        parent_.push_back(0);
        how_.push_back(0);
        if (b.key != kNone) {
            queue_ = BucketQueue(b.key);
            queue_.push(b.key, (b.goal ? kGoalFlag : 0));
        }
        // Positions are taken a batch at a time, the batch growing with the search and never
        // with the threads, so every thread count searches the very same positions.
        while (takeBatch(std::clamp<std::size_t>(positions_.size() / std::max(1u, tuning_.positionsPerTaken), 1, kMostTaken))) {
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
    out.states = positions_.size();
    out.stop = stop_;
    // What was left unsearched bounds what a complete search could still have found.
    std::int32_t openGoal = lostGoal_, openOther = lostOther_;
    queue_.forEach([&](std::int32_t key, std::uint64_t entry) {
        const bool goal = (entry & kGoalFlag) != 0;
        const auto index = static_cast<std::uint32_t>(entry & 0x7fffffffu);
        if (static_cast<std::int32_t>(entry >> 32) != tiles_[index] || !useful({key, goal})) return;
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
