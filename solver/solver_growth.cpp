// Growing the shards' tables ahead of a batch.
#include "solver/solver_growth.h"

#include <atomic>
#include <vector>

#include "solver/solver_best_search.h"

namespace slidora::solver::best {

// The shards' tables that this batch could fill, grown first on every thread: grown as the
// positions come, each would be rebuilt on one thread while the others wait. However many
// positions turn out new, the tables grow the same, so the search never depends on the threads.
void BestSearch::growAhead(const std::array<std::size_t, kShards>& counts) {
    std::vector<TableGrowth<std::uint32_t>> positions;
    std::vector<TableGrowth<std::uint64_t>> rivals;
    std::size_t keys = 0;
    for (auto& s : shards_) {
        const std::size_t count = counts[static_cast<std::size_t>(s->number)];
        if (count == 0) continue;
        if (const std::size_t slots = TableGrowth<std::uint32_t>::slotsFor(s->positions, count)) {
            positions.emplace_back(s->positions, slots);
            keys += s->positions.size();
        }
        if (const std::size_t slots = TableGrowth<std::uint64_t>::slotsFor(s->rivalPlaces, count)) {
            rivals.emplace_back(s->rivalPlaces, slots);
            keys += s->rivalPlaces.size();
        }
    }
    if (positions.empty() && rivals.empty()) return;
    constexpr int kParts = TableGrowth<std::uint32_t>::kParts;
    const std::size_t jobs = (positions.size() + rivals.size()) * kParts;
    for (const bool hashing : {true, false}) {
        std::atomic<std::size_t> nextJob{0};
        runOnTeam(
            [&](int) {
                for (std::size_t k; (k = nextJob.fetch_add(1)) < jobs;) {
                    const auto part = static_cast<int>(k % kParts);
                    const std::size_t at = k / kParts;
                    const auto step = [&](auto& growth) { hashing ? growth.hashPart(part) : growth.placePart(part); };
                    if (at < positions.size()) step(positions[at]);
                    else step(rivals[at - positions.size()]);
                }
            },
            keys);
    }
    for (auto& g : positions) g.finish();
    for (auto& g : rivals) g.finish();
}

}  // namespace slidora::solver::best
