// How long "New Random Stage" takes on one core, per difficulty and size: easy and medium are
// meant to be ready within 2 s for every seed, so the slowest of the seeds is reported beside the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "generate/random_stage.h"

namespace {

using slidora::Difficulty;
using slidora::StageSize;

void BM_RandomStage(benchmark::State& state) {
    const auto difficulty = static_cast<Difficulty>(state.range(0));
    const auto size = static_cast<StageSize>(state.range(1));
    std::uint64_t seed = 1;
    double slowest = 0;
    int candidates = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        const auto stage = slidora::generateRandomStage({seed++, difficulty, size});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        slowest = std::max(slowest, seconds);
        if (!stage) {
            state.SkipWithError("no stage for a seed");
            return;
        }
        candidates += stage->candidates;
        benchmark::DoNotOptimize(stage->board);
    }
    state.counters["slowest_s"] = slowest;
    state.counters["candidates"] = benchmark::Counter(candidates, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(slidora::difficultyWord(difficulty)) + " " + std::string(slidora::sizeWord(size)));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int d = 0; d < 4; ++d)
        for (int s = 0; s < 3; ++s) b->Args({d, s});
}

// A fixed number of seeds each, the same for every run, so the slowest is comparable.
BENCHMARK(BM_RandomStage)->Apply(sizes)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
