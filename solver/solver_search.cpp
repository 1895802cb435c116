#include "solver/solver_best_search.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <system_error>
#include <thread>

namespace slidora::solver::best {

namespace {

// The cores this process may run on: fewer than the machine has where it is pinned to some.
int coresForThisProcess() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

BestSearch::BestSearch(const GameState& position, const SolveOptions& options, const Tuning& tuning)
    : layout_(position), outlooks_(position), options_(options), tuning_(tuning),
      rivalHasher_(layout_.placeWords() + layout_.itemWords(), 1), places_(layout_.placeWords()),
      placeItems_(static_cast<std::size_t>(layout_.itemWords())), queue_(0) {
    for (int k = 0; k < kShards; ++k) shards_.push_back(std::make_unique<Shard>(layout_, k));
    maxStates_ = options.maxStates ? options.maxStates : std::numeric_limits<std::uint64_t>::max();
    maxStates_ = std::min<std::uint64_t>(maxStates_, kIndexMask - 15);  // indices are 30-bit
    maxBytes_ = options.maxBytes ? options.maxBytes : defaultSolverBytes();
    here_.resize(layout_.words());
    threads_ = options.threads ? static_cast<int>(options.threads) : coresForThisProcess();
    threads_ = std::clamp(threads_, 1, kMostThreads);
    workers_.push_back(std::make_unique<Worker>(layout_));
    mapPlaces(tuning.mostPlaces, maxBytes_ / 4);
    child_.resize(layout_.words());
    place_.resize(layout_.placeWords());
    rivalWords_ = layout_.placeWords() + 2 * layout_.itemWords();
    rivalKey_.resize(static_cast<std::size_t>(rivalWords_));
    slotWords_ = static_cast<std::size_t>(layout_.words() + rivalWords_);
}

// Plays every move from a taken position into its four slots, reading the stores as the batch
// found them and writing nothing shared, so any number of threads may do this at once.
SLIDORA_COUNTS_BITS void BestSearch::expand(Worker& w, const Taken& t, Slot* slots, std::uint64_t* words) {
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
bool BestSearch::takeBatch(std::size_t most) {
    batch_.clear();
    while (batch_.size() < most && !queue_.empty()) {
        if (queue_.topPriority() <= success_) break;  // nothing left could beat the best success
        const std::int32_t key = queue_.topPriority();
        const std::uint32_t entry = queue_.pop();
        const std::uint32_t index = entry & ~kGoalFlag;
        const bool goal = (entry & kGoalFlag) != 0;
        // Already searched with its fewest tiles: this entry is of a way since bettered, or a second.
        if (shardOf(index).tiles.searched(localOf(index))) continue;
        const std::int32_t tiles = tilesOf(index);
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
                queue_.push(b.key, index | (b.goal ? kGoalFlag : 0));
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
        shardOf(index).tiles.markSearched(localOf(index));
        batch_.push_back({index, tiles, key, goal});
    }
    return !batch_.empty();
}

// The batch's moves, on every thread when it is large enough to be worth waking them for.
void BestSearch::playBatch() {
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
void BestSearch::runOnTeam(const std::function<void(int)>& work, std::size_t items, bool unmapped) {
    if (threads_ > 1 && (map_ || unmapped) && items >= tuning_.batchForTeam) {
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

std::int32_t BestSearch::upperBoundNow() {
    std::int32_t most = std::max({best_ ? best_->score : kNone, lostGoal_, lostOther_});
    if (!queue_.empty()) most = std::max(most, queue_.topPriority());
    return most;
}

void BestSearch::tellProgress() {
    if (!options_.progress) return;
    SolveProgress p;
    p.states = stored_;
    p.bytes = bytes();
    if (best_) p.best = best_->score;
    if (const std::int32_t most = upperBoundNow(); most != kNone) p.upperBound = most;
    options_.progress(p);
}

SolveReport BestSearch::run() {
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
        rootIndex_ = indexIn(0, s.number);
        stored_ = 1;
        storeBytes_ = shardBytes();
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

void BestSearch::report(SolveReport& out) {
    out.states = stored_;
    out.stop = stop_;
    // What was left unsearched bounds what a complete search could still have found.
    std::int32_t openGoal = lostGoal_, openOther = lostOther_;
    queue_.forEach([&](std::int32_t key, std::uint32_t entry) {
        const bool goal = (entry & kGoalFlag) != 0;
        const std::uint32_t index = entry & ~kGoalFlag;
        if (shardOf(index).tiles.searched(localOf(index)) || !useful({key, goal})) return;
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

}  // namespace slidora::solver::best

namespace slidora::solver {

std::uint64_t bytesPerState(const GameState& position) {
    // Its key, tiles (2 bytes) and parent, two to four hash slots of 4 bytes, a queue entry or
    // two of 4, and its share of the places' outlooks; as a rival, its prizes left, what it holds
    // and its share of its chunk's link.
    const Layout layout(position);
    const auto itemBytes = 8u * static_cast<std::uint64_t>(layout.itemWords());
    return static_cast<std::uint64_t>(layout.keyBytes()) + 2 + 4 + 16 + 8 + 8 + itemBytes + 4 + 1;
}

SolveReport searchBest(const GameState& position, const SolveOptions& options, const Tuning& tuning) {
    return best::BestSearch(position, options, tuning).run();
}

}  // namespace slidora::solver
