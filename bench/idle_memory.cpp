// What the game holds once a large search is over, as after a hint or a dead-end look on a hard stage
// or the stage list's search: the resident size before the search, at its peak, and idle after it.
// The aim: idle after a search within a few tens of MiB of idle before it.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stop_token>
#include <thread>

#include <benchmark/benchmark.h>

#include "solver/advice.h"
#include "solver/solver.h"
#include "tests/solver/random_field.h"

namespace slidora {
namespace {

double residentMebibytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void idleAfterSearch(benchmark::State& state) {
    const GameState start = testing::randomField(3, {{tcBottle, 80}, {tcSnowman, 40}, {tcKerosene, 1}, {tcStove, 1},
                                                     {tcSpring, 1}, {tcLanding, 1}, {tcStart, 1}});
    const double before = residentMebibytes();
    double held = 0, idle = 0;
    for (auto _ : state) {
        // On a thread of its own, as every search of the game runs: its arena is the one to give back.
        std::jthread search([&] {
            SolveOptions options;
            options.maxBytes = static_cast<std::uint64_t>(state.range(0)) << 20;
            options.progress = [&](const SolveProgress& p) {
                held = std::max(held, static_cast<double>(p.bytes) / (1024.0 * 1024.0));
            };
            benchmark::DoNotOptimize(solvePosition(start, options).states);
        });
        search.join();
        idle = residentMebibytes();
    }
    state.counters["before_MiB"] = before;
    state.counters["search_held_MiB"] = held;
    state.counters["idle_after_MiB"] = idle;
}
BENCHMARK(idleAfterSearch)->ArgName("bound_MiB")->Arg(256)->Arg(768)->Unit(benchmark::kMillisecond)->Iterations(1);

// The game's own pair after a slide on a hard stage: the hint and the dead-end look, each on a thread.
void idleAfterHintAndDeadEndLook(benchmark::State& state) {
    const GameState start = testing::randomField(5, {{tcBottle, 60}, {tcSnowman, 30}, {tcKerosene, 1}, {tcStove, 1},
                                                     {tcSpring, 1}, {tcLanding, 1}, {tcStart, 1}});
    const double before = residentMebibytes();
    double idle = 0;
    for (auto _ : state) {
        std::jthread hint([&] { benchmark::DoNotOptimize(bestNextSlide(start).kind); });
        std::jthread look([&] { benchmark::DoNotOptimize(stoveOutlook(start)); });
        hint.join();
        look.join();
        idle = residentMebibytes();
    }
    state.counters["before_MiB"] = before;
    state.counters["idle_after_MiB"] = idle;
}
BENCHMARK(idleAfterHintAndDeadEndLook)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace slidora

BENCHMARK_MAIN();
