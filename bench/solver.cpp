// Solving stages: time to a proof, the gap left when there is none, memory per position and peak.
// The aims:
//   - every shipped stage proven in milliseconds;
//   - generated classes of 8 to 60 bottles and 4, 8 or 12 snowmen, 20 seeds each, on 1, 2, 4 and
//     8 threads (name .../seed/threads): 32 bottles every seed proven within the default memory,
//     the 90th percentile under 5 s on 4 threads; 48 bottles every seed proven, under 20 s; 60
//     bottles the median proven, the rest stopped with the gap between the best found and the
//     proven upper bound, within 60 s and 2 GiB; 4 threads at least 3 times as fast as 1 on 48;
//   - the dead-end question answered in under 10 ms from every reachable position of every
//     shipped stage (the worst one is reported);
//   - the default bound keeping a search of the busiest stages (80 bottles, 40 snowmen) under
//     the memory the README promises.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/answer_times.h"
#include "bench/shipped_stages.h"
#include "core/game.h"
#include "solver/solver.h"
#include "tests/solver/random_field.h"

namespace slidora {
namespace {

using bench::loadShipped;
using bench::reachablePositions;
using bench::shippedStages;
using bench::AnswerTimes;

using Clock = std::chrono::steady_clock;

double peakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// An open field with scattered pillars, the given numbers of bottles and snowmen, one kerosene
// can, an unlit stove and a spring with its landing marker; the same stage for the same seed.
GameState generated(int bottles, int snowmen, unsigned seed) {
    return testing::randomField(seed, {{tcBottle, bottles},
                                       {tcSnowman, snowmen},
                                       {tcKerosene, 1},
                                       {tcStove, 1},
                                       {tcSpring, 1},
                                       {tcLanding, 1},
                                       {tcStart, 1}});
}

// Solves with a time limit, enforced through the search's own stop request.
SolveReport solveWithin(const GameState& start, double seconds, std::uint64_t maxBytes, unsigned threads,
                        std::uint64_t* held = nullptr) {
    std::stop_source stop;
    std::jthread timer([&](std::stop_token done) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done.stop_requested() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop.request_stop();
    });
    SolveOptions options;
    options.stop = stop.get_token();
    options.maxBytes = maxBytes;
    options.threads = threads;
    if (held) options.progress = [held](const SolveProgress& p) { *held = std::max(*held, p.bytes); };
    return solvePosition(start, options);
}

void report(benchmark::State& state, const SolveReport& r) {
    state.counters["states"] = static_cast<double>(r.states);
    state.counters["proven"] = r.provenOptimal ? 1 : 0;
    state.counters["best_score"] = r.best ? r.best->score : -1e9;
    state.counters["upper_bound"] = r.upperBound ? *r.upperBound : -1e9;
    state.counters["gap"] = r.best && r.upperBound ? *r.upperBound - r.best->score : 0;
    state.counters["peak_MiB"] = peakMebibytes();
}

void solveShipped(benchmark::State& state, const GameState& start) {
    SolveReport r;
    for (auto _ : state) {
        r = solvePosition(start);
        benchmark::DoNotOptimize(r.states);
    }
    report(state, r);
}

// One stage of a generated class per seed; the time is each proof's, the worst one stands out.
void solveGenerated(benchmark::State& state, int bottles, int snowmen, double limit, std::uint64_t maxBytes) {
    const auto seed = static_cast<unsigned>(state.range(0));
    const auto threads = static_cast<unsigned>(state.range(1));
    const GameState start = generated(bottles, snowmen, seed);
    SolveReport r;
    std::uint64_t held = 0;
    for (auto _ : state) {
        r = solveWithin(start, limit, maxBytes, threads, &held);
        benchmark::DoNotOptimize(r.states);
    }
    report(state, r);
    // What the search held at its most, per position it stored (the places' map included).
    state.counters["held_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["bytes_per_position"] = r.states ? static_cast<double>(held) / static_cast<double>(r.states) : 0;
}

void deadEndShipped(benchmark::State& state, const GameState& start) {
    const std::vector<GameState> positions = reachablePositions(start);
    AnswerTimes times;
    int dead = 0, unknown = 0;
    for (auto _ : state) {
        times.clear();
        dead = unknown = 0;
        for (const GameState& p : positions) {
            const ReachReport r = times.time([&] { return canReachStove(p); });
            dead += r.stove == Reach::No;
            unknown += r.stove == Reach::Unknown;
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["dead_ends"] = dead;
    state.counters["unknown"] = unknown;
    times.report(state);
}

void registerAll() {
    for (const std::string& file : shippedStages()) {
        const GameState start = loadShipped(file);
        benchmark::RegisterBenchmark((std::string("shipped/") + file).c_str(),
                                     [start](benchmark::State& state) { solveShipped(state, start); })
            ->Unit(benchmark::kMillisecond);
    }
    for (int bottles : {8, 16, 24, 32, 48, 60})
        for (int snowmen : {4, 8, 12}) {
            const std::uint64_t maxBytes = bottles == 60 ? std::uint64_t{2} << 30 : 0;  // 0: the default
            benchmark::RegisterBenchmark(
                ("generated/bottles:" + std::to_string(bottles) + "/snowmen:" + std::to_string(snowmen)).c_str(),
                [=](benchmark::State& state) { solveGenerated(state, bottles, snowmen, 60, maxBytes); })
                ->ArgsProduct({benchmark::CreateDenseRange(1, 20, 1), {1, 2, 4, 8}})
                ->ArgNames({"seed", "threads"})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
        }
    // The default bound alone, on the busiest stages: held_MiB is the figure (peak_MiB also counts
    // the benchmarks before it).
    benchmark::RegisterBenchmark("default_bound/bottles:80/snowmen:40", [](benchmark::State& state) {
        const GameState start = generated(80, 40, 3);
        SolveReport r;
        std::uint64_t held = 0;
        for (auto _ : state) {
            SolveOptions options;
            options.progress = [&](const SolveProgress& p) { held = std::max(held, p.bytes); };
            r = solvePosition(start, options);
        }
        report(state, r);
        state.counters["held_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    })->Unit(benchmark::kMillisecond)->Iterations(1);
    // Last, so its list of positions does not count in the solvers' peaks.
    for (const std::string& file : shippedStages()) {
        const GameState start = loadShipped(file);
        benchmark::RegisterBenchmark((std::string("dead_end/") + file).c_str(),
                                     [start](benchmark::State& state) { deadEndShipped(state, start); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) { return slidora::bench::runBenchmarks(argc, argv, slidora::registerAll); }
